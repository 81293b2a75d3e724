/*
 * Draws a graph label and tells whether the mouse is on it. The location and its units are first
 * turned into an anchor, once in whole pixels and once in fixed point, and Draw hands these to the
 * steps for the axis mark, guides, marker and text. HitTest starts from the same pixel anchor, so
 * the sensitive spot follows the drawn one. Text is either plain or a formula laid out in a
 * temporary document; both share one placement calculation.
 */
#include "graph/graph_label.h"

#include <QPainter>
#include <cmath>

#include "equation/formula_document.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_text.h"
#include "platform/canvas/canvas.h"

namespace krv {

namespace {

constexpr int kValueLabelGap = 3;
constexpr int kAliasLevel = 2;

// A change of a location counts when the values differ or exactly one is NaN.
bool sameLocation(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

TQXGraphLabel::TQXGraphLabel(QObject* owner) : TQXGraphPart(owner, TQXGraphPartKind::Label) {
  font_.spec = FontSpec{QStringLiteral("Arial"), 10};
}

TQXGraphLabel::~TQXGraphLabel() = default;

void TQXGraphLabel::SetLocationX(double value) {
  // NaN never equals itself, so a plain comparison would report a change each time NaN is set over
  // NaN.
  if (sameLocation(locationX_, value)) return;
  locationX_ = value;
  Changed();
}

void TQXGraphLabel::SetLocationY(double value) {
  if (sameLocation(locationY_, value)) return;
  locationY_ = value;
  Changed();
}

// Gives (0, 0) without a graph, which is why Draw and HitTest check for one first. With axis units
// only one coordinate of the location counts; the other comes from the axis line.
QPoint TQXGraphLabel::AnchorPixel() const {
  const TQXCustomGraph* graph = GetGraph();
  if (!graph) return {};
  switch (locationUnits_) {
    case PlotCoords: return {XToPixel(locationX_), YToPixel(locationY_)};
    case GraphPercent: return {graph->PercentToPixelX(locationX_), graph->PercentToPixelY(locationY_)};
    case XAxis: return {XToPixel(locationX_), graph->AxisX().LinePos};
    case YAxis: return {GetYAxis()->LinePos, YToPixel(locationY_)};
  }
  return {};
}

// Must follow the same cases as AnchorPixel: marker and guides use this result, text and hit test
// the whole pixels, and they would drift apart otherwise.
FixedPoint TQXGraphLabel::AnchorFixed() const {
  const TQXCustomGraph* graph = GetGraph();
  if (!graph) return {};
  switch (locationUnits_) {
    case PlotCoords: return {XToFixed(locationX_), YToFixed(locationY_)};
    case GraphPercent:
      return {SafeFixed(graph->PercentToPixelXF(locationX_)), SafeFixed(graph->PercentToPixelYF(locationY_))};
    case XAxis: return {XToFixed(locationX_), FixedFromInt(graph->AxisX().LinePos)};
    case YAxis: return {FixedFromInt(GetYAxis()->LinePos), YToFixed(locationY_)};
  }
  return {};
}

// Such a label gets a tick-like mark in place of a marker, and its text margin is then measured
// from the end of that mark.
bool TQXGraphLabel::OnAxisWithoutSymbol() const {
  return (locationUnits_ == XAxis || locationUnits_ == YAxis) && symbol_ == grNone;
}

// The sensitive area is a square, not the marker's shape: with size 3 and an anchor at x = 100,
// pixels 97 to 103 hit. The symbol is not consulted, so a label with grNone still reacts, and the
// text adds nothing to the area.
bool TQXGraphLabel::HitTest(int x, int y) const {
  if (!Visible() || !GetGraph()) return false;
  const QPoint anchor = AnchorPixel();
  return std::abs(anchor.x() - x) <= symbolSize_ && std::abs(anchor.y() - y) <= symbolSize_;
}

// Later steps paint over earlier ones: the marker covers the ends of the guides, and the text
// comes last.
void TQXGraphLabel::Draw(Bitmap32& bitmap, bool, Color32) {
  if (!Visible() || !GetGraph()) return;
  const QPoint anchor = AnchorPixel();
  const FixedPoint fixedAnchor = AnchorFixed();
  if (OnAxisWithoutSymbol()) DrawAxisMark(bitmap, anchor);
  // The values written on the axes are drawn in DrawGuides too, so with axis units neither they
  // nor the guides appear.
  if (locationUnits_ == PlotCoords || locationUnits_ == GraphPercent) DrawGuides(bitmap, anchor, fixedAnchor);
  if (symbol_ != grNone)
    GRDrawMarker(bitmap, symbol_, fixedAnchor.X, symbolSize_, fillSymbol_, Color32FromColor(symbolBackground_),
                 Color32FromColor(symbolColor_), fixedAnchor.Y);
  if (!text_.isEmpty()) DrawText(bitmap, anchor);
}

// The mark points to the side where DrawText puts the text. With taTop, an axis at y = 200, a tick
// of 6 and a margin of 2, the mark runs from 200 to 206 and the text starts at 208. Centred
// alignment draws no mark.
void TQXGraphLabel::DrawAxisMark(Bitmap32& bitmap, QPoint anchor) {
  const int length = GetGraph()->MajorTickLength();
  const Color32 color = Color32FromColor(symbolColor_);
  const int x = anchor.x();
  const int y = anchor.y();
  if (locationUnits_ == XAxis) {
    if (vAlignment_ == taTop) DrawPixelLine(bitmap, x, y, x, y + length, color);
    if (vAlignment_ == taBottom) DrawPixelLine(bitmap, x, y, x, y - length, color);
  } else {
    if (hAlignment_ == taLeftJustify) DrawPixelLine(bitmap, x, y, x + length, y, color);
    if (hAlignment_ == taRightJustify) DrawPixelLine(bitmap, x, y, x - length, y, color);
  }
}

void TQXGraphLabel::DrawGuides(Bitmap32& bitmap, QPoint anchor, FixedPoint fixedAnchor) {
  TQXCustomGraph& graph = *GetGraph();
  const TQXGraphAxis& xAxis = graph.AxisX();
  const TQXGraphAxis& yAxis = *GetYAxis();
  const Color32 color = Color32FromColor(symbolColor_);
  if (extendToXAxis_)
    GRPolyline(bitmap, {{fixedAnchor.X, FixedFromInt(xAxis.LinePos)}, fixedAnchor}, color, 1.2, grDotted);
  if (extendToYAxis_)
    GRPolyline(bitmap, {{FixedFromInt(yAxis.LinePos), fixedAnchor.Y}, fixedAnchor}, color, 1.2, grDotted);
  const PixelRect& plot = graph.PlotRect();
  // The anchor's values: a percent anchor is taken back through the axes.
  const bool percent = locationUnits_ == GraphPercent;
  const double valueX = percent ? xAxis.FixedToValue(fixedAnchor.X) : locationX_;
  const double valueY = percent ? yAxis.FixedToValue(fixedAnchor.Y) : locationY_;
  if (labelXAxis_) {
    // A text set by the caller wins; an empty one falls back to the value in the axis's own
    // format.
    const QString text = labelX_.isEmpty() ? xAxis.FormatValue(valueX) : labelX_;
    const QSize size = GraphTextSize(bitmap, xAxis.LabelFont(), text, kAliasLevel);
    int x = anchor.x() + kValueLabelGap;
    // Flips to the left of the anchor when the text would pass the plot's right edge. With anchor
    // 395, width 20 and edge 400, 398 + 20 is too far, so x becomes 395 - 3 - 20 = 372.
    if (x + size.width() > plot.Right) x = anchor.x() - kValueLabelGap - size.width();
    GraphTextOut(bitmap, xAxis.LabelFont(), x, xAxis.LinePos - kValueLabelGap - size.height(), text, kAliasLevel,
                 color);
  }
  if (labelYAxis_) {
    const QString text = labelY_.isEmpty() ? yAxis.FormatValue(valueY) : labelY_;
    const QSize size = GraphTextSize(bitmap, yAxis.LabelFont(), text, kAliasLevel);
    int y = anchor.y() - kValueLabelGap - size.height();
    // Flips below the anchor when the text would rise over the plot's top: anchor 20, height 12
    // and top 10 give 5, so y becomes 23.
    if (y < plot.Top) y = anchor.y() + kValueLabelGap;
    GraphTextOut(bitmap, yAxis.LabelFont(), yAxis.LinePos + kValueLabelGap, y, text, kAliasLevel, color);
  }
}

void TQXGraphLabel::DrawText(Bitmap32& bitmap, QPoint anchor) {
  TQXCustomGraph& graph = *GetGraph();
  // The margin starts at the outer end of whatever is drawn at the anchor: the tick mark, the
  // marker, or nothing. A symbol of size 3 with a label margin of 2 gives 5.
  int margin = labelMargin_;
  if (OnAxisWithoutSymbol()) margin = graph.MajorTickLength() + labelMargin_;
  else if (symbol_ != grNone) margin = symbolSize_ + labelMargin_;
  // On an axis the text moves away from the axis line only, not along it.
  const int mx = locationUnits_ == XAxis ? 0 : margin;
  const int my = locationUnits_ == YAxis ? 0 : margin;

  // A null document means that plain text is drawn; the measuring and drawing below both branch on
  // it.
  std::unique_ptr<TQXEqDocument> document;
  QString plain = text_;
  if (formula_) {
    document = std::make_unique<TQXEqDocument>();
    document->SetInterpretFunctions(interpretFunctions_);
    document->SetCurrencyType(graph.CurrencyType());
    document->SetSIComma(graph.SIComma());
    document->SetSICommaChar(graph.SICommaChar());
    document->SetSICommaDecimal(graph.SICommaDecimal());
    document->SetFont(font_);
    // Layout is forced inside the try, so markup that fails there is caught as well. The label
    // then shows the error word in its own font instead of letting the exception leave the paint.
    try {
      document->SetMarkup(text_);
      document->EnsureLayout();
    } catch (const std::exception&) {
      document.reset();
      plain = QStringLiteral("!ERROR");
    }
  }
  const QSize size = document ? QSize(document->Width(), document->Height())
                              : GraphTextSize(bitmap, font_.spec, plain, kAliasLevel);
  // The alignment names the edge of the text that faces the anchor. With anchor 100, margin 5 and
  // width 40, x is 105 for left, 55 for right and 80 for centre, which ignores the margin.
  int x = anchor.x() + mx;
  if (hAlignment_ == taRightJustify) x = anchor.x() - mx - size.width();
  if (hAlignment_ == taCenter) x = anchor.x() - size.width() / 2;
  int y = anchor.y() + my;
  if (vAlignment_ == taBottom) y = anchor.y() - my - size.height();
  if (vAlignment_ == taMiddle) y = anchor.y() - size.height() / 2;

  if (!document) {
    GraphTextOut(bitmap, font_.spec, x, y, plain, kAliasLevel, Color32FromColor(static_cast<rtl::Color>(font_.color)));
    return;
  }
  DrawGraphFormula(bitmap, *document, x, y, font_.color);
}

// The copy has no QObject owner, so the returned pointer alone owns it. Fields are assigned
// directly, past the setters; a new field has to be added here or copies will keep its default.
std::unique_ptr<TQXGraphPart> TQXGraphLabel::Clone() const {
  auto copy = std::make_unique<TQXGraphLabel>(nullptr);
  CopyPartTo(*copy);
  copy->text_ = text_;
  copy->font_ = font_;
  copy->locationX_ = locationX_;
  copy->locationY_ = locationY_;
  copy->hAlignment_ = hAlignment_;
  copy->vAlignment_ = vAlignment_;
  copy->symbol_ = symbol_;
  copy->fillSymbol_ = fillSymbol_;
  copy->symbolColor_ = symbolColor_;
  copy->symbolBackground_ = symbolBackground_;
  copy->symbolSize_ = symbolSize_;
  copy->locationUnits_ = locationUnits_;
  copy->labelMargin_ = labelMargin_;
  copy->formula_ = formula_;
  copy->interpretFunctions_ = interpretFunctions_;
  copy->extendToXAxis_ = extendToXAxis_;
  copy->extendToYAxis_ = extendToYAxis_;
  copy->labelXAxis_ = labelXAxis_;
  copy->labelYAxis_ = labelYAxis_;
  copy->labelX_ = labelX_;
  copy->labelY_ = labelY_;
  copy->onTop_ = onTop_;
  return copy;
}

}  // namespace krv
