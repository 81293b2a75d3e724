/*
 * Lays out and draws text or typeset formulas beside an anchor point, and for labels adds a leader
 * line back to the labelled object. A draw converts the anchor to pixels, typesets and measures
 * the text, places it with CalcTextRect and then paints it. That placement leaves the text and
 * frame rectangles behind as shared state, which picking, the leader line and the label's screen
 * rectangle read, so a layout has to come before them.
 */
#include "graph/graph_text_objects.h"

#include <cmath>

#include "equation/formula_document.h"
#include "graph/drawable_geometry.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_manager.h"
#include "graph/graph_text.h"

namespace krv {

namespace {

constexpr int kTextAliasLevel = 2;
constexpr int kLeaderReach = 20;    // no leader line this close to the point
constexpr double kLeaderGap = 7;    // pixels the leader stays off the point
constexpr double kLeaderWidth = 0.3;

// $00BBGGRR of a drawing colour.
quint32 canvasColorOf(Color32 c) { return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16); }

}  // namespace

// ---- TGraphTextObject -------------------------------------------------------------------

TGraphTextObject::TGraphTextObject(QObject* owner) : TAbstractGraphObject(owner, false) { SetNoClip(true); }

// Only the blank test trims; other text keeps its outer spaces. The placeholder gives an empty
// object a size, so it can still be seen and picked.
QString TGraphTextObject::ShownText() const { return text_.trimmed().isEmpty() ? QStringLiteral("???") : text_; }

namespace {

enum class SpanSide { After, Before, Centred };

// Places a text of `length` beside the anchor along one axis: after it (right or
// below), before it, or centred on it; the frame grows the text by the margin on the
// sides away from the anchor and reaches the anchor on the other.
void PlaceSpan(int anchor, int length, int margin, SpanSide side, int& textLo, int& textHi, int& frameLo,
               int& frameHi) {
  // With anchor 100, length 40 and margin 5: After gives text 105 to 145 and frame 100 to 150,
  // Before gives text 55 to 95 and frame 50 to 100, Centred gives text 80 to 120 and frame 75 to
  // 125.
  switch (side) {
    case SpanSide::After:
      textLo = anchor + margin;
      textHi = textLo + length;
      frameLo = anchor;
      frameHi = textHi + margin;
      break;
    case SpanSide::Before:
      textHi = anchor - margin;
      textLo = textHi - length;
      frameLo = textLo - margin;
      frameHi = anchor;
      break;
    case SpanSide::Centred:
      textLo = anchor - length / 2;
      textHi = textLo + length;
      frameLo = textLo - margin;
      frameHi = textHi + margin;
      break;
  }
}

// The alignment names the text edge that faces the anchor, so left-justified text lies to the
// right of it.
SpanSide HorizontalSide(TQXHAlignment a) {
  return a == taLeftJustify ? SpanSide::After : a == taRightJustify ? SpanSide::Before : SpanSide::Centred;
}

SpanSide VerticalSide(TQXVAlignment a) {
  return a == taTop ? SpanSide::After : a == taBottom ? SpanSide::Before : SpanSide::Centred;
}

}  // namespace

// Both axes use the same placement, independently of each other. From here on HasLayout is true
// and the stored rectangles describe this call, whichever anchor it was given.
PixelRect TGraphTextObject::CalcTextRect(QPoint anchor, QSize size) {
  PixelRect text, frame;
  PlaceSpan(anchor.x(), size.width(), margin_, HorizontalSide(hAlignment_), text.Left, text.Right, frame.Left,
            frame.Right);
  PlaceSpan(anchor.y(), size.height(), margin_, VerticalSide(vAlignment_), text.Top, text.Bottom, frame.Top,
            frame.Bottom);
  frameRect_ = frame;
  textRect_ = text;
  hasLayout_ = true;
  return text;
}

std::unique_ptr<TQXEqDocument> TypesetGraphText(const QString& text, const CanvasFont& font, QString& plain) {
  plain = text;
  auto document = std::make_unique<TQXEqDocument>();
  document->SetInterpretFunctions(false);
  document->SetFont(font);
  // Covers the layout as well as the parse, so a failure in either drops the document and leaves
  // the caller with the error text to draw as plain text.
  try {
    document->SetMarkup(text);
    document->EnsureLayout();
  } catch (const std::exception&) {
    plain = QStringLiteral("!ERROR-") + text;
    return nullptr;
  }
  return document;
}

std::unique_ptr<TQXEqDocument> TGraphTextObject::typeset(QString& plain) const {
  // Set here because TypesetGraphText, which also fills it, is skipped for plain text.
  plain = ShownText();
  return formula_ ? TypesetGraphText(ShownText(), font_, plain) : nullptr;
}

QSize TGraphTextObject::measure(Bitmap32& bitmap, TQXEqDocument* document, const QString& plain) const {
  if (document) return {document->Width(), document->Height()};
  return GraphTextSize(bitmap, font_.spec, plain, kTextAliasLevel);
}

QPoint TGraphTextObject::pixelOf(TQXGraphPt point) const {
  const TQXCustomGraph* graph = GetGraph();
  return {graph->AxisX().ValueToPixel(point.X), graph->AxisY().ValueToPixel(point.Y)};
}

bool TGraphTextObject::UpdateLayout() {
  if (!GetGraph() || GetPointCount() < 1) return false;
  const QPoint anchor = pixelOf(GetPoint(0).GetXY());
  // A plain text needs a bitmap to be measured with its font; nothing is drawn on this one, so one
  // pixel is enough.
  Bitmap32 scratch(1, 1);
  QString plain;
  const std::unique_ptr<TQXEqDocument> document = typeset(plain);
  CalcTextRect(anchor, measure(scratch, document.get(), plain));
  return true;
}

bool TGraphTextObject::DrawTextAt(Bitmap32& bitmap, QPoint anchor, Color32 color) {
  QString plain;
  const std::unique_ptr<TQXEqDocument> document = typeset(plain);
  // Placed again on every draw, so the stored rectangles match what was last painted even after
  // the axes, font or text changed.
  const PixelRect r = CalcTextRect(anchor, measure(bitmap, document.get(), plain));
  if (document) DrawGraphFormula(bitmap, *document, r.Left, r.Top, canvasColorOf(color));
  else GraphTextOut(bitmap, font_.spec, r.Left, r.Top, plain, kTextAliasLevel, color);
  return true;
}

void TGraphTextObject::Draw(Bitmap32& bitmap, bool, Color32) {
  if (!DrawingGraph() || GetPointCount() < 1) return;
  DrawPoints(bitmap, PointValues(), Color32FromColor(Color()));
}

// Takes the position and colour from the caller instead of the object's own, and only the first
// point counts. The stored rectangles move to that position too.
void TGraphTextObject::DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) {
  if (!GetGraph() || points.empty()) return;
  DrawTextAt(bitmap, pixelOf(points[0]), color);
}

int TGraphTextObject::PickDistance(double x, double y) {
  // Laid out afresh so the test uses the current axes and text, even if nothing has been drawn
  // yet.
  if (!UpdateLayout()) return -1;
  const QPoint p = pixelOf({x, y});
  const bool inside = p.x() >= textRect_.Left && p.x() < textRect_.Right && p.y() >= textRect_.Top &&
                      p.y() < textRect_.Bottom;
  // A fixed distance for any hit within the text rectangle; the margin around it does not count.
  return inside ? 3 : -1;
}

// The rectangles and the open edit are not copied, so a copy has no layout until it is drawn or
// UpdateLayout runs.
void TGraphTextObject::CopyTextTo(TGraphTextObject& copy) const {
  CopyObjectTo(copy);
  copy.hAlignment_ = hAlignment_;
  copy.vAlignment_ = vAlignment_;
  copy.margin_ = margin_;
  copy.text_ = text_;
  copy.formula_ = formula_;
  copy.font_ = font_;
}

std::unique_ptr<TQXGraphPart> TGraphTextObject::Clone() const {
  auto copy = std::make_unique<TGraphTextObject>(nullptr);
  CopyTextTo(*copy);
  return copy;
}

// ---- TGraphObjectLabel ------------------------------------------------------------------

void TGraphObjectLabel::SetText(const QString& raw) {
  raw_ = raw;
  QString display = raw;
  // When the manager is gone the lock fails and the raw text is shown.
  if (const std::shared_ptr<TGraphManager*> manager = translator_.lock()) (*manager)->TranslateLabelText(raw, display);
  // The base version stores the shown text, while raw_ keeps what Text answers.
  TGraphTextObject::SetText(display);
}

IEditableGraphObject* TGraphObjectLabel::LabelledObject() const {
  return labelled_ ? AsEditableObject(labelled_.data()) : nullptr;
}

void TGraphObjectLabel::SetLabelledObject(IEditableGraphObject* object) {
  labelled_ = object ? object->GetGraphPart() : nullptr;
}

void TGraphObjectLabel::SetTranslator(TGraphManager* manager) {
  translator_ = manager ? manager->WeakLink() : std::weak_ptr<TGraphManager*>();
}

bool TGraphObjectLabel::LeaderLine(TQXGraphPt& nearPoint, TQXGraphPt& boxEnd) {
  IEditableGraphObject* object = LabelledObject();
  TQXCustomGraph* graph = GetGraph();
  // RefPoint is checked against the object's current points, as their number may have changed
  // since it was set. HasLayout is needed because the box end comes from the stored frame.
  if (!object || !graph || !PositionSet || GetPointCount() < 1 || RefPoint < 0 ||
      RefPoint >= object->GetPointCount() || !HasLayout())
    return false;
  const TQXGraphAxis& ax = graph->AxisX();
  const TQXGraphAxis& ay = graph->AxisY();
  const TQXGraphPt ref = object->GetPoint(RefPoint).GetXY();
  const TQXGraphPt anchor = GetPoint(0).GetXY();
  // Measured in pixels from the label's anchor, not from its frame, so the limit does not depend
  // on the axis scales.
  const double distance = std::hypot(ax.ValueToPixel(anchor.X) - ax.ValueToPixel(ref.X),
                                     ay.ValueToPixel(anchor.Y) - ay.ValueToPixel(ref.Y));
  if (distance <= kLeaderReach) return false;
  const PixelRect& frame = FrameRect();
  const double left = ax.PixelToValue(frame.Left), right = ax.PixelToValue(frame.Right);
  const double top = ay.PixelToValue(frame.Top), bottom = ay.PixelToValue(frame.Bottom);
  // Sorted because values can run against pixels: on an upward Y axis the top pixel has the larger
  // value.
  const double lowX = std::min(left, right), highX = std::max(left, right);
  const double lowY = std::min(top, bottom), highY = std::max(top, bottom);
  CenterX = (left + right) / 2;
  CenterY = (top + bottom) / 2;
  // On each axis the line ends at the frame edge facing the point, or at the centre when the point
  // lies within the frame's span. For a frame from 10 to 20, a reference at 4 gives 10, at 25
  // gives 20 and at 13 gives 15.
  boxEnd.X = ref.X < lowX ? lowX : ref.X > highX ? highX : CenterX;
  boxEnd.Y = ref.Y < lowY ? lowY : ref.Y > highY ? highY : CenterY;
  // The share of the way to the box to skip: a distance of 70 gives 0.1. Distances up to 20 have
  // already returned, so it stays below 0.35 and is never a division by zero.
  const double f = kLeaderGap / distance;
  nearPoint = {ref.X + (boxEnd.X - ref.X) * f, ref.Y + (boxEnd.Y - ref.Y) * f};
  return true;
}

void TGraphObjectLabel::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  // Must come first, since it lays out the frame that LeaderLine reads.
  TGraphTextObject::Draw(bitmap, asMask, maskColor);
  TQXGraphPt nearPoint, boxEnd;
  if (!DrawingGraph() || !LeaderLine(nearPoint, boxEnd)) return;
  // The line takes the labelled object's colour, not the label's. The object exists here because
  // LeaderLine answered true.
  DrawSegment(bitmap, *GetGraph(), Color32FromColor(LabelledObject()->GetColor()), kLeaderWidth, grSolid, nearPoint,
              boxEnd);
}

PixelRect TGraphObjectLabel::LabelScreenRect() const {
  // Lays out on first use only; an existing layout is returned as it stands.
  if (!HasLayout()) const_cast<TGraphObjectLabel*>(this)->UpdateLayout();
  return FrameRect();
}

std::unique_ptr<TQXGraphPart> TGraphObjectLabel::Clone() const {
  auto copy = std::make_unique<TGraphObjectLabel>(nullptr);
  CopyTextTo(*copy);
  // Copied directly, as CopyTextTo has already brought the shown text and SetText would translate
  // again. The link to the labelled object is not copied, so the copy draws no leader until
  // SetLabelledObject is called.
  copy->raw_ = raw_;
  copy->DX = DX;
  copy->DY = DY;
  copy->RefPoint = RefPoint;
  copy->PositionSet = PositionSet;
  copy->CenterX = CenterX;
  copy->CenterY = CenterY;
  copy->translator_ = translator_;
  return copy;
}

}  // namespace krv
