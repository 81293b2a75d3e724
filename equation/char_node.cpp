/*
 * Formula leaves that hold one character. CalcMetrics measures the glyph and stores the internal
 * leading, and Paint lifts the text by that stored value, so measuring has to come before
 * painting. The symbol variant changes the font and glyph text but reuses the same measuring. The
 * bracket variant adds a link to its partner and a stretch set from outside, which decide its box,
 * its colour and whether it is drawn as text or with strokes. Clones take over just the character.
 */
#include "equation/char_node.h"

#include <algorithm>

#include "equation/caret_events.h"
#include "equation/formula_document.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"
#include "platform/rtl/float_format.h"
#include "platform/text/symbol_glyphs.h"

namespace krv {

// --- TQXEqChar -------------------------------------------------------------------

TQXEqMetrics TQXEqChar::CalcMetrics() {
  // GlyphText() is virtual, so a symbol is measured by its mapped glyph. The leading is cut off
  // the top of the box: with ascent 16 and leading 3 the box ascent is 13 and the text is drawn at
  // y = -3, which keeps the baseline in place.
  const TextMeasurer::Measures measures = MeasureText(GlyphText());
  const FontMetricsInfo& metrics = measures.metrics;
  // The vertical bar keeps its full cell height.
  InternalLeading = Char == u'|' ? 0 : metrics.internalLeading;
  return TQXEqMetrics(metrics.ascent - InternalLeading, metrics.descent, measures.textWidth, measures.emWidth);
}

void TQXEqChar::Paint(Canvas& canvas) { canvas.textOut(0, -InternalLeading, GlyphText()); }

void TQXEqChar::DeleteRange(TQXEqCaretEvent& event) {
  // DeleteLeaf decides whether the character goes. The node itself stays, and its null Char makes
  // IsEmptyAfterDelete() true.
  if (DeleteLeaf(event)) Char = QChar();
}

std::unique_ptr<TQXEqNode> TQXEqChar::Clone() const { return std::make_unique<TQXEqChar>(Char); }

void TQXEqChar::WriteXML(QStringList& lines, int /*level*/) const {
  if (Char == u' ') {
    lines << QStringLiteral("<mi>&emsp;</mi>");
  } else {
    lines << QStringLiteral("<mo>") + Char + QStringLiteral("</mo>");
  }
}

// Besides the characters the markup reads specially, a character that would join the
// digits of a neighbouring number keeps its backslash: written bare, it would be read as
// part of that number.
QString TQXEqChar::WriteMarkup() const {
  static const QString escaped = QStringLiteral("\"&';@\\^_{}");
  if (Char.isNull()) return QString();
  return escaped.contains(Char) || JoinsNumbers() ? QString(u'\\') + Char : QString(Char);
}

bool TQXEqChar::JoinsNumbers() const {
  if ((Char >= u'0' && Char <= u'9') || Char == u'.') return true;
  const TQXEqDocument* document = Document();
  return Char == u' ' && document && document->CommaChar() == u' ';
}

// --- TQXEqSymbol -----------------------------------------------------------------

TQXEqMetrics TQXEqSymbol::CalcMetrics() {
  // The font has to change before the base class measures, or the box would be that of the
  // surrounding font.
  if (Parent()) OwnFontFace(QStringLiteral("Symbol"), 1);
  return TQXEqChar::CalcMetrics();
}

QString TQXEqSymbol::GlyphText() const { return symbolGlyphText(CharText(Char)); }

void TQXEqSymbol::Paint(Canvas& canvas) {
  // The Symbol font's gamma hangs low: it is raised by half its descent.
  const int y = Char == u'g' ? -Descent() / 2 - InternalLeading : -InternalLeading;
  canvas.textOut(0, y, GlyphText());
}

std::unique_ptr<TQXEqNode> TQXEqSymbol::Clone() const { return std::make_unique<TQXEqSymbol>(Char); }

// --- TQXEqParen ------------------------------------------------------------------

TQXEqParen::~TQXEqParen() { SetPartner(nullptr); }

TQXEqMetrics TQXEqParen::CalcMetrics() {
  const TextMeasurer::Measures measures = MeasureText(CharText(Char));
  const FontMetricsInfo& metrics = measures.metrics;
  InternalLeading = metrics.internalLeading;
  // The natural size is recorded even while stretched, because DrawnStretched() and the stroke
  // drawing work from the glyph's size, not from the current box.
  NaturalHeight = metrics.ascent - metrics.internalLeading + metrics.descent;
  NaturalWidth = measures.textWidth;
  const int em = measures.emWidth;
  const int side = PercentOf(10, em);
  // Both stretches must be positive to replace the glyph's own ascent and descent; a 0 in either
  // falls back to the natural box.
  const bool stretched = stretchAscent_ > 0 && stretchDescent_ > 0;
  return TQXEqMetrics(stretched ? stretchAscent_ : metrics.ascent - metrics.internalLeading,
                      stretched ? stretchDescent_ : metrics.descent, NaturalWidth + 2 * side, em);
}

bool TQXEqParen::ShownUnmatched() const {
  const TQXEqDocument* document = Document();
  return !partner_ && document && document->InterpretFunctions() && document->SyntaxColoring();
}

bool TQXEqParen::DrawnStretched() const {
  // A natural height of 20 gives a limit of 27 (26.6 rounded), so strokes begin at a total stretch
  // of 28. Up to the limit the plain glyph is drawn.
  return stretchAscent_ + stretchDescent_ > rtl::RoundHalfEven(1.33 * NaturalHeight);
}

void TQXEqParen::Paint(Canvas& canvas) {
  CanvasStateSaver saved(canvas);
  if (ShownUnmatched()) {
    const TQXEqDocument* document = Document();
    // The font colour serves the glyph and the pen colour the strokes; both are set because either
    // way of drawing may follow.
    CanvasFont font = canvas.font();
    font.color = document->UnMatchedParenColor();
    canvas.setFont(font);
    CanvasPen pen = canvas.pen();
    pen.color = font.color;
    canvas.setPen(pen);
  }
  if (DrawnStretched()) {
    PaintStretched(canvas);
  } else {
    canvas.textOut(SideSpacing(), -InternalLeading, CharText(Char));
  }
}

// The two arcs take w pixels of height each, so a straight part remains only when h exceeds 2 * w.
// With p 2, w 8 and h 40 the opening bracket's upper arc lies in the box (2, 0) to (21, 17), and
// the stroke runs at x = 2 from y = 7 to 32. Start and end points go counterclockwise; swapping
// them would select the rest of the ellipse.
void PaintRoundBracket(Canvas& canvas, bool opening, int p, int w, int h, bool thick) {
  if (opening) {
    canvas.arc(p, 0, 2 * (w + p) + 1, 2 * w + 1, w + p, 0, p, w);
    canvas.arc(p, h - 2 * w, 2 * (w + p) + 1, h + 1, p, h - w, w + p, h);
    canvas.line(p, w - 1, p, h - w);
    if (thick) {
      canvas.line(p + 1, w - 1, p + 1, h - w);
      canvas.arc(p + 1, 0, 2 * (w + p), 2 * w + 1, w + p, 0, p, w);
      canvas.arc(p + 1, h - 2 * w, 2 * (w + p), h + 1, p, h - w, w + p, h);
    }
    return;
  }
  canvas.arc(p - w, 0, w + p + 1, 2 * w + 1, w + p, w, p, 0);
  canvas.arc(p - w, h - 2 * w, w + p + 1, h + 1, p, h, w + p, h - w);
  canvas.line(w + p, w, w + p, h - w + 1);
  if (thick) {
    canvas.line(w + p - 1, w, w + p - 1, h - w + 1);
    canvas.arc(p - w + 1, 0, w + p, 2 * w + 1, w + p - 1, w, p, 0);
    canvas.arc(p - w + 1, h - 2 * w, w + p, h + 1, p, h, w + p - 1, h - w);
  }
}

void TQXEqParen::PaintStretched(Canvas& canvas) {
  const int p = SideSpacing();
  const int w = NaturalWidth;
  const int h = Height();
  // A second, shifted stroke from 14 points on.
  const bool thick = GetFont().spec.pointSize >= 14;
  switch (Char.unicode()) {
    case u'(':
    case u')':
      PaintRoundBracket(canvas, Char == u'(', p, w, h, thick);
      break;
    case u'[':
      canvas.polyline({{p + w, 0}, {p, 0}, {p, h}, {p + w, h}});
      break;
    case u']':
      canvas.polyline({{p, 0}, {p + w, 0}, {p + w, h}, {p, h}});
      break;
    case u'{':
    case u'}': {
      // With p 2, w 10 and h 40, e is 5 and the spine stands at x = 7; "{" has its ends at x = 12
      // and its tip at (2, 20).
      const int e = std::max(2, w / 2);
      const int m = h / 2;
      // The outer ends and the middle tip sit on opposite sides.
      const int ends = Char == u'{' ? p + w : p;
      const int tip = Char == u'{' ? p : p + w;
      canvas.polyline({{ends, 0},
                       {p + w - e, e},
                       {p + w - e, m - e},
                       {tip, m},
                       {p + w - e, m + e},
                       {p + w - e, h - e},
                       {ends, h}});
      break;
    }
    default:
      break;
  }
}

std::unique_ptr<TQXEqNode> TQXEqParen::Clone() const { return std::make_unique<TQXEqParen>(Char); }

QString TQXEqParen::WriteMarkup() const {
  const QString entity = ParenEntity(Char);
  return entity.isEmpty() ? TQXEqChar::WriteMarkup() : entity;
}

bool TQXEqParen::AllBracketsMatched() const {
  const TQXEqDocument* document = Document();
  return partner_ || !document || !document->InterpretFunctions();
}

void TQXEqParen::SetStretchAscent(int value) {
  if (value == stretchAscent_) return;
  stretchAscent_ = value;
  Changed();
}

void TQXEqParen::SetStretchDescent(int value) {
  if (value == stretchDescent_) return;
  stretchDescent_ = value;
  Changed();
}

// Keeps the links symmetric by releasing both old partners first: if A is paired with B and C with
// D, A.SetPartner(C) leaves B and D unpaired. The pointers do not own anything; the destructor
// passes null here so that no partner keeps a pointer to a destroyed bracket.
void TQXEqParen::SetPartner(TQXEqParen* partner) {
  if (partner_ == partner) return;
  if (partner_ && partner_->partner_ == this) partner_->partner_ = nullptr;
  partner_ = partner;
  if (partner_) {
    if (partner_->partner_ && partner_->partner_ != this) partner_->partner_->partner_ = nullptr;
    partner_->partner_ = this;
  }
}

bool TQXEqParen::IsOpening() const { return Char == u'(' || Char == u'{' || Char == u'['; }

bool TQXEqParen::IsClosing() const { return Char == u')' || Char == u'}' || Char == u']'; }

bool TQXEqParen::BracketsMatch(const TQXEqParen& opener, const TQXEqParen& closer) {
  switch (opener.Char.unicode()) {
    case u'(':
      return closer.Char == u')';
    case u'{':
      return closer.Char == u'}';
    case u'[':
      return closer.Char == u']';
    default:
      return false;
  }
}

}  // namespace krv
