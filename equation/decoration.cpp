/*
 * Draws marks around a single argument row: bars, arrows, braces and accents in one class,
 * vertical bars at the sides in the other. The kind given at construction selects the markup
 * keyword, the extra room and the strokes. CalcMetrics reserves the room, Layout puts the row on
 * the construct's baseline, and Paint draws into what was reserved, so the sizes used in measuring
 * and painting have to be changed together.
 */
#include "equation/decoration.h"

#include <algorithm>

#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

namespace {

// The kind is the index into this table, so the order of the names must follow the numbering of
// the kinds. A name in capitals is the markup keyword, and with "m" in front it is the XML
// element. The constructor turns a kind outside the table into kOverBar.
const char* const kBarNames[] = {"overbar", "undrbar", "ovdbbar", "undbbar", "arrowl",  "arrowr", "arrowdb",
                                 "rayl",    "rayr",    "raydb",   "overbrc", "undrbrc", "arc",    "slash",
                                 "hat",     "tilde",   "accent",  "umlaut",  "prime",   "prime2", "prime3",
                                 "rep",     "hline",   "dhline",  "sidot"};

// Sizes of the arrow heads, hats and dots: a quarter or a fifth of the em, at least 4
// pixels; half of it and one and a half of it.
struct HeadSize {
  int size;
  int half;
  int length;
};

HeadSize HeadOf(int percent, int em) {
  // For 25 percent of an em of 40 this gives size 10, half 5 and length 15. The minimum of 4 keeps
  // the length at 6 or more, which the arc relies on when it divides by it.
  const int size = std::max(PercentOf(percent, em), 4);
  return {size, size / 2, (3 * size) / 2};
}

// Fills with the font colour while it lives, and puts the brush back.
class FontColourBrush {
 public:
  // The old brush is copied before the new one is set. The colour is read once, so a later change
  // of font colour does not reach the fill.
  explicit FontColourBrush(Canvas& canvas) : canvas_(canvas), saved_(canvas.brush()) {
    canvas_.setBrush(CanvasBrush{canvas_.font().color, CanvasBrush::Solid});
  }
  ~FontColourBrush() { canvas_.setBrush(saved_); }
  FontColourBrush(const FontColourBrush&) = delete;
  FontColourBrush& operator=(const FontColourBrush&) = delete;

 private:
  Canvas& canvas_;
  CanvasBrush saved_;
};

}  // namespace

// --- TQXEqBAR ----------------------------------------------------------------------

TQXEqBAR::TQXEqBAR(int kind)
    : TQXEqComposite(1), kind_(kind >= 0 && kind < static_cast<int>(std::size(kBarNames)) ? kind : kOverBar) {}

QString TQXEqBAR::BarName() const { return QString::fromLatin1(kBarNames[kind_]); }

QString TQXEqBAR::Keyword() const { return BarName().toUpper(); }

TQXEqBAR::Room TQXEqBAR::RoomOf(int em) const {
  const int gap = PercentOf(6, em);
  const HeadSize a25 = HeadOf(25, em);
  const HeadSize a20 = HeadOf(20, em);
  // Two heads of one and a half sizes each fit into this width, so the heads of a double arrow do
  // not run into each other. At an em of 100 the size is 25 and the width 78, or 81 with two
  // heads.
  const int arrowWidth = 3 * a25.size + 3;
  switch (kind_) {
    case kOverBar:
    case kRepeat: return {gap + 1, 0, 0};
    case kUnderBar: return {0, gap + 1, 0};
    case kOverDoubleBar: return {gap + 4, 0, 0};
    case kUnderDoubleBar: return {0, gap + 4, 0};
    case kArrowLeft:
    case kArrowRight: return {0, gap + a25.size + 2, arrowWidth};
    case kArrowBoth: return {0, gap + a25.size + 2, arrowWidth + 3};
    case kRayLeft:
    case kRayRight: return {gap + a25.size, 0, arrowWidth};
    case kRayBoth: return {gap + a25.size, 0, arrowWidth + 3};
    case kOverBrace: return {gap + 10, 0, 0};
    case kUnderBrace: return {0, gap + 10, 0};
    case kArc:
    case kHat:
    case kAccent:
    case kDot: return {gap + a20.size, 0, 0};
    case kTilde: return {TextExtent(QStringLiteral("~")).height(), 0, 0};
    case kUmlaut: return {gap + 2, 0, 0};
    // Kinds without a case get no extra room. The slash is one of them: it is drawn across the row
    // itself.
    default: return {};
  }
}

TQXEqMetrics TQXEqBAR::CalcMetrics() {
  const int em = EmWidth(GetFont());
  const Room room = RoomOf(em);
  TQXEqNode* row = Items(0);
  // The minimum width lets a short row carry a whole arrow; Layout then centres the row, so one 10
  // wide under an arrow 33 wide starts at x = 11.
  return TQXEqMetrics(row->Ascent() + room.above, row->Descent() + room.below,
                      std::max(row->Width(), room.minWidth), em);
}

void TQXEqBAR::Layout() {
  TQXEqNode* row = Items(0);
  row->SetPosition((Width() - row->Width()) / 2, Ascent() - row->Ascent());
}

void TQXEqBAR::PaintArrow(Canvas& canvas, int y, bool headLeft, bool headRight) {
  const int w = Width();
  const int shaft = EmPercent(2);
  const HeadSize head = HeadOf(25, MetricsEm());
  CanvasPen pen = canvas.pen();
  pen.width = shaft;
  canvas.setPen(pen);
  // The shaft stops short of a tip by its own thickness, so a thick line does not blunt the point.
  // The pen then returns to 1 pixel for the outline of the heads.
  canvas.line(headLeft ? 1 + shaft : 1, y, headRight ? w - 1 - shaft : w - 1, y);
  pen.width = 1;
  canvas.setPen(pen);
  if (headLeft) {
    FontColourBrush fill(canvas);
    canvas.polygon({{1, y}, {1 + head.length, y - head.half}, {1 + head.length, y + head.half}});
  }
  if (headRight) {
    FontColourBrush fill(canvas);
    canvas.polygon({{w - 1, y}, {w - 1 - head.length, y - head.half}, {w - 1 - head.length, y + head.half}});
  }
}

void TQXEqBAR::PaintBrace(Canvas& canvas, bool over) {
  // A fixed depth of 10 pixels: the ends curl towards the row, the point away from it.
  const int w = Width();
  // The point sits at the middle and both halves are built outwards from it, so only the two level
  // stretches grow with the width.
  const int m = w / 2;
  if (over) {
    canvas.polyline({{0, 10}, {0, 7}, {1, 6}, {1, 5}, {2, 4}, {m - 2, 4}, {m - 1, 3}, {m, 0}, {m + 1, 3},
                     {m + 2, 4}, {w - 3, 4}, {w - 2, 5}, {w - 2, 6}, {w - 1, 7}, {w - 1, 10}});
    return;
  }
  const int h = Height();
  canvas.polyline({{0, h - 10}, {0, h - 8}, {1, h - 7}, {1, h - 6}, {2, h - 5}, {m - 2, h - 5}, {m - 1, h - 4},
                   {m, h - 1}, {m + 1, h - 4}, {m + 2, h - 5}, {w - 3, h - 5}, {w - 2, h - 6}, {w - 2, h - 7},
                   {w - 1, h - 8}, {w - 1, h - 11}});
}

void TQXEqBAR::Paint(Canvas& canvas) {
  const int w = Width();
  const int h = Height();
  const HeadSize a20 = HeadOf(20, MetricsEm());
  switch (kind_) {
    case kOverBar:
    case kRepeat: canvas.line(0, 0, w, 0); break;
    case kUnderBar: canvas.line(0, h - 1, w, h - 1); break;
    case kOverDoubleBar:
      canvas.line(0, 0, w, 0);
      canvas.line(0, 3, w, 3);
      break;
    case kUnderDoubleBar:
      canvas.line(0, h - 1, w, h - 1);
      canvas.line(0, h - 4, w, h - 4);
      break;
    case kArrowLeft:
    case kArrowRight:
    case kArrowBoth:
    case kRayLeft:
    case kRayRight:
    case kRayBoth: {
      // Arrows run under the row, rays over it.
      const bool ray = kind_ == kRayLeft || kind_ == kRayRight || kind_ == kRayBoth;
      const bool headLeft = kind_ != kArrowRight && kind_ != kRayRight;
      const bool headRight = kind_ != kArrowLeft && kind_ != kRayLeft;
      const HeadSize a25 = HeadOf(25, MetricsEm());
      // The shaft lies half a head from the outer edge, which keeps the whole head inside the box:
      // with half 5, a ray runs at y = 5 and an arrow at h - 6.
      PaintArrow(canvas, ray ? a25.half : h - a25.half - 1, headLeft, headRight);
      break;
    }
    case kOverBrace: PaintBrace(canvas, true); break;
    case kUnderBrace: PaintBrace(canvas, false); break;
    case kArc: {
      const int s = a20.length;
      const int c = w / 2;
      // Radius of the circle that touches the top edge and is s lower at a distance c from the
      // middle. For c 20 and s 10 it is (400 + 100) / 20 = 25. The arc is drawn from the right end
      // over the top to the left end.
      const int r = (c * c + s * s) / (2 * s);
      canvas.arc(c - r, 0, c + r, 2 * r, w - 1, s, 0, s);
      break;
    }
    case kSlash: canvas.line(0, h - 1, w - 1, 0); break;
    case kHat: canvas.polyline({{1, a20.length - 2}, {w / 2, 0}, {2 * (w / 2), a20.length - 1}}); break;
    case kTilde: {
      CanvasStateSaver saved(canvas);
      // The tilde is drawn as text, so the brush is set to Clear to keep the text from filling its
      // background.
      canvas.setBrush(CanvasBrush{0xFFFFFF, CanvasBrush::Clear});
      const QString tilde = QStringLiteral("~");
      canvas.textOut(w / 2 - TextExtent(tilde).width() / 2, 0, tilde);
      break;
    }
    case kAccent: canvas.line((w + a20.half) / 2, 0, (w - a20.half) / 2, a20.length); break;
    case kUmlaut: {
      FontColourBrush fill(canvas);
      // Two squares of 2 pixels, 2 pixels apart around the middle: for w 20 they cover x 7 to 9
      // and 11 to 13.
      canvas.fillRect(w / 2 - 3, 0, w / 2 - 1, 2);
      canvas.fillRect(w / 2 + 1, 0, w / 2 + 3, 2);
      break;
    }
    case kDot: {
      FontColourBrush fill(canvas);
      canvas.ellipse(w / 2 - a20.half + 1, 2, w / 2 + a20.half, 2 * a20.half + 1);
      break;
    }
    default: break;
  }
}

std::unique_ptr<TQXEqNode> TQXEqBAR::Clone() const { return CloneAs<TQXEqBAR>(kind_); }

void TQXEqBAR::WriteXML(QStringList& lines, int level) const {
  const QString name = u'm' + BarName();
  WriteXMLElement(lines, level, name, true);
}

// --- TQXEqABS ----------------------------------------------------------------------

TQXEqABS::TQXEqABS(int kind) : TQXEqComposite(1), kind_(kind >= kAbs && kind <= kAbsRight ? kind : kAbs) {}

QString TQXEqABS::Keyword() const {
  static const char* const keywords[] = {"ABS", "NORM", "NORML", "NORMR", "ABSL", "ABSR"};
  // These kinds count from 1, hence the subtraction; the constructor replaces a kind outside the
  // range by kAbs.
  return QString::fromLatin1(keywords[kind_ - 1]);
}

TQXEqMetrics TQXEqABS::CalcMetrics() {
  const int em = EmWidth(GetFont());
  const FontMetricsInfo font = GetTextMetrics();
  TQXEqNode* row = Items(0);
  // Room for the bars: 1 pixel per single bar, 4 per double bar (two lines two apart).
  const int bars = (HasLeftBar() ? (HasLeftNorm() ? 4 : 1) : 0) + (HasRightBar() ? (HasRightNorm() ? 4 : 1) : 0);
  // The font's own ascent and descent are the minimum, so the bars keep a full line's height
  // around a low row. At an em of 50 with double bars on both sides, the row's width grows by 2 *
  // 10 + 8 = 28.
  return TQXEqMetrics(std::max(font.ascent, row->Ascent()), std::max(font.descent, row->Descent()),
                      row->Width() + 2 * PercentOf(20, em) + bars, em);
}

void TQXEqABS::Layout() {
  TQXEqNode* row = Items(0);
  // This must match the left bar's share in CalcMetrics, or the row would sit off centre between
  // the bars.
  const int left = HasLeftBar() ? (HasLeftNorm() ? 4 : 1) : 0;
  row->SetPosition(EmPercent(20) + left, Ascent() - row->Ascent());
}

void TQXEqABS::Paint(Canvas& canvas) {
  const int w = Width();
  const int h = Height();
  auto bar = [&](int x) { canvas.line(x, 0, x, h); };
  if (HasLeftBar()) bar(0);
  if (HasRightBar()) bar(w - 1);
  // The inner line of a double bar stands two pixels inside the outer one, at x = 2 on the left
  // and w - 3 on the right.
  if (HasLeftNorm()) bar(2);
  if (HasRightNorm()) bar(w - 3);
}

std::unique_ptr<TQXEqNode> TQXEqABS::Clone() const { return CloneAs<TQXEqABS>(kind_); }

void TQXEqABS::WriteXML(QStringList& lines, int level) const {
  const QString name = u'm' + Keyword().toLower();
  WriteXMLElement(lines, level, name, true);
}

}  // namespace krv
