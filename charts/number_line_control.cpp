/*
 * Draws intervals on a horizontal axis, with circles, parentheses or brackets at their ends and
 * arrows where they run off the axis. Geometry works out the pixel positions, marks and labels
 * without painting, and Draw then paints that result from the band outwards. The control is an XY
 * graph flattened to one row: its y axis is hidden, and the row of y = 0 carries the line. A plot
 * gets the axis, label font and background from the control it sits on, so it draws nothing
 * without one.
 */
#include "charts/number_line_control.h"

#include "graph/gr_primitives.h"
#include "graph/gr_utils.h"
#include "graph/graph_axis.h"
#include "graph/graph_text.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

// Ends within this distance of an axis end count as on it.
constexpr double kEndTolerance = 1e-8;
constexpr int kArrowStem = 9;
// Interval-notation marks: 15 pixels tall around the end.
constexpr double kMarkHalfHeight = 7.5;

// The tolerance absorbs rounding in evaluated ends: against a limit of -10, the value
// -10.000000001 is not below, while -10.0000001 is.
bool Below(double value, double limit) { return value < limit - kEndTolerance; }
bool Above(double value, double limit) { return value > limit + kEndTolerance; }

// `low` picks the side, and matters only in interval notation: an open low end becomes "(" and an
// open high end ")".
TQXNumberLineMark MarkOf(TQXNumberLinePtStyle style, bool low, bool intervalNotation) {
  switch (style) {
    case nlptOpen:
      if (!intervalNotation) return TQXNumberLineMark::HollowCircle;
      return low ? TQXNumberLineMark::OpenParen : TQXNumberLineMark::CloseParen;
    case nlptClose:
      if (!intervalNotation) return TQXNumberLineMark::SolidCircle;
      return low ? TQXNumberLineMark::OpenBracket : TQXNumberLineMark::CloseBracket;
    default: return TQXNumberLineMark::None;
  }
}

// Parentheses bulge away from the interval, bracket arms point into it.
std::vector<QPointF> MarkOutline(TQXNumberLineMark mark, double x, double y) {
  // The x offsets are mirrored between low and high marks. A bracket's upright spans x - 0.3 to x
  // + 0.3 and its arms reach 2.5 pixels into the interval; a parenthesis has its tips 2 pixels
  // inside and its back 1 pixel outside.
  const double h = kMarkHalfHeight;
  switch (mark) {
    case TQXNumberLineMark::OpenParen: return {{x + 2, y + h}, {x - 1, y}, {x + 2, y - h}, {x, y}};
    case TQXNumberLineMark::CloseParen: return {{x - 2, y + h}, {x + 1, y}, {x - 2, y - h}, {x, y}};
    case TQXNumberLineMark::OpenBracket:
      return {{x + 2.5, y + h}, {x - 0.3, y + h}, {x - 0.3, y - h}, {x + 2.5, y - h}, {x + 0.3, y - h}, {x + 0.3, y + h}};
    case TQXNumberLineMark::CloseBracket:
      return {{x - 2.5, y + h}, {x + 0.3, y + h}, {x + 0.3, y - h}, {x - 2.5, y - h}, {x - 0.3, y - h}, {x - 0.3, y + h}};
    default: return {};
  }
}

// Marks and circles are centred on the middle of the end's pixel, as the band is.
FixedPoints PixelCentred(const std::vector<QPointF>& points) {
  FixedPoints fixed;
  fixed.reserve(points.size());
  for (const QPointF& p : points) fixed.push_back(FixedPointOf(p.x() + 0.5, p.y() + 0.5));
  return fixed;
}

// No half pixel is added here, unlike in PixelCentred: the arrow heads are given in whole pixel
// corners.
FixedPoints CornerPoints(const std::vector<QPoint>& points) {
  FixedPoints fixed;
  fixed.reserve(points.size());
  for (const QPoint& p : points) fixed.push_back(FixedPointOfInt(p.x(), p.y()));
  return fixed;
}

// QRect::right() and bottom() are the last pixels inside, while FillRect is given the position one
// past them: columns 5 to 8 are passed as 5 and 9. Unset rectangles are empty and paint nothing.
void FillPixels(Bitmap32& bitmap, const QRect& rect, Color32 color) {
  if (!rect.isEmpty()) bitmap.FillRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1, color);
}

}  // namespace

// ---- plot

TQXNumberLinePlot::TQXNumberLinePlot(QObject* owner) : TQXGraphCustomPlot(owner) { SetColor(rtl::clBlue); }

// Null when the plot's graph is not a number line. Geometry tests for this; PlaceEnd and DrawEnd
// rely on that test having been made.
TQXNumberLine* TQXNumberLinePlot::NumberLine() const { return dynamic_cast<TQXNumberLine*>(GetGraph()); }

TQXNumberLineGeometry TQXNumberLinePlot::Geometry(Bitmap32& bitmap) const {
  TQXNumberLineGeometry g;
  TQXNumberLine* line = NumberLine();
  if (!line) return g;
  g.Drawn = true;
  const TQXGraphAxis& axis = line->Axis();
  g.Y0 = line->LineRow();
  // The lower value is the low end, whichever of the two it was given as.
  const bool swapped = minimum_ > maximum_;
  auto setEnd = [](TQXNumberLineEnd& end, double value, TQXNumberLinePtStyle style, bool label) {
    end.Value = value;
    end.Style = style;
    end.ShowLabel = label;
  };
  // Style and label flag travel with their value: a minimum of 5 drawn open and a maximum of 2
  // drawn closed give a closed low end at 2 and an open high end at 5.
  setEnd(g.Low, swapped ? maximum_ : minimum_, swapped ? maxPointStyle_ : minPointStyle_,
         swapped ? maxShowLabel_ : minShowLabel_);
  setEnd(g.High, swapped ? minimum_ : maximum_, swapped ? minPointStyle_ : maxPointStyle_,
         swapped ? minShowLabel_ : maxShowLabel_);
  const double axisMin = axis.Minimum(), axisMax = axis.Maximum();
  const int xa = axis.ValueToPixel(axisMin), xb = axis.ValueToPixel(axisMax);
  // An end off the axis is pulled back to the axis end and loses its mark and label. The arrow
  // appears only if the interval still reaches the axis: on -10 to 10, the interval -15 to 3 gets
  // a left arrow, -20 to -15 does not.
  if (Below(g.Low.Value, axisMin)) {
    g.Low.X = xa;
    g.Low.Style = nlptNone;
    g.LeftArrow = !Below(g.High.Value, axisMin);
  } else {
    g.Low.X = axis.ValueToPixel(g.Low.Value);
  }
  if (Above(g.High.Value, axisMax)) {
    g.High.X = xb;
    g.High.Style = nlptNone;
    g.RightArrow = !Above(g.Low.Value, axisMax);
  } else {
    g.High.X = axis.ValueToPixel(g.High.Value);
  }
  // Without a line there is nothing to continue past the axis, so a lone point never gets arrows.
  if (!showLine_) g.LeftArrow = g.RightArrow = false;
  const int top = g.Y0 - HalfWidth, bottom = g.Y0 + HalfWidth;
  // Both corners belong to the rectangle, so the band is 2 * HalfWidth + 1 rows tall, and ends on
  // the same pixel still give one column.
  if (showLine_ && g.High.X >= g.Low.X) g.Band = QRect(QPoint(g.Low.X, top), QPoint(g.High.X, bottom));
  if (g.LeftArrow) {
    g.LeftStem = QRect(QPoint(xa - kArrowStem, top), QPoint(xa, bottom));
    // The offsets -5 and +6 are corner positions, each 5.5 away from the middle of row Y0. The
    // notch at xa - 9 meets the far end of the stem.
    g.LeftHead = {{xa - 15, g.Y0}, {xa - 4, g.Y0 - 5}, {xa - 9, g.Y0}, {xa - 4, g.Y0 + 6}};
  }
  if (g.RightArrow) {
    g.RightStem = QRect(QPoint(xb, top), QPoint(xb + kArrowStem, bottom));
    g.RightHead = {{xb + 15, g.Y0}, {xb + 4, g.Y0 - 5}, {xb + 9, g.Y0}, {xb + 4, g.Y0 + 6}};
  }
  // Comes after the clipping above, because marks and labels depend on the final X and Style.
  PlaceEnd(g.Low, true, g.Y0, bitmap);
  PlaceEnd(g.High, false, g.Y0, bitmap);
  return g;
}

void TQXNumberLinePlot::PlaceEnd(TQXNumberLineEnd& end, bool low, int y0, Bitmap32& bitmap) const {
  end.Mark = MarkOf(end.Style, low, intervalNotation_);
  end.MarkOutline = MarkOutline(end.Mark, end.X, y0);
  // Leaves LabelText empty, which DrawEnd takes as the sign that no label is wanted.
  if (end.Style == nlptNone || !end.ShowLabel) return;
  const TQXGraphAxis& axis = NumberLine()->Axis();
  // At most two decimals are shown, so 0.333 is labelled 0.33 and 3 is labelled 3.
  end.LabelText = rtl::FormatFloat(QStringLiteral("##0.##"), end.Value);
  const QSize size = GraphTextSize(bitmap, axis.LabelFont(), end.LabelText, axis.TextAlias());
  // The text's lower edge sits tick length plus margin above the line. With ticks of 5 and the
  // margin of 4 used for interval notation that is 9 pixels, which clears marks reaching up 7.5;
  // without the margin they would overlap.
  const int top = y0 - (NumberLine()->MajorTickLength() + size.height() + axis.TickLabelMargin);
  end.LabelRect = QRect(end.X - size.width() / 2, top, size.width(), size.height());
}

void TQXNumberLinePlot::Draw(Bitmap32& bitmap, bool, Color32) {
  const TQXNumberLineGeometry g = Geometry(bitmap);
  if (!g.Drawn) return;
  const Color32 color = Color32FromColor(Color());
  const Color32 background = Color32FromColor(NumberLine()->PlotColor());
  // The band goes first so that the end marks cover it; a hollow circle's background fill has to
  // hide the band beneath it.
  FillPixels(bitmap, g.Band, color);
  FillPixels(bitmap, g.LeftStem, color);
  FillPixels(bitmap, g.RightStem, color);
  if (!g.LeftHead.empty()) bitmap.FillPolygons({CornerPoints(g.LeftHead)}, color, fmAlternate, false);
  if (!g.RightHead.empty()) bitmap.FillPolygons({CornerPoints(g.RightHead)}, color, fmAlternate, false);
  DrawEnd(bitmap, g.Low, g.Y0, color, background);
  DrawEnd(bitmap, g.High, g.Y0, color, background);
}

void TQXNumberLinePlot::DrawEnd(Bitmap32& bitmap, const TQXNumberLineEnd& end, int y0, Color32 color,
                                Color32 background) const {
  const Fixed cx = FixedFromFloat(end.X + 0.5), cy = FixedFromFloat(y0 + 0.5);
  switch (end.Mark) {
    case TQXNumberLineMark::None: return;
    case TQXNumberLineMark::HollowCircle: GRDrawMarker(bitmap, grCircle, cx, PointRadius, true, background, color, cy); break;
    case TQXNumberLineMark::SolidCircle: GRDrawMarker(bitmap, grCircle, cx, PointRadius, true, color, color, cy); break;
    case TQXNumberLineMark::OpenParen:
    case TQXNumberLineMark::CloseParen:
      GRPolyPolygonSpline(bitmap, {PixelCentred(end.MarkOutline)}, color, 15, true, -0.3);
      break;
    case TQXNumberLineMark::OpenBracket:
    case TQXNumberLineMark::CloseBracket:
      GRPolyPolygonDraw(bitmap, {PixelCentred(end.MarkOutline)}, color, fmAlternate, true, 15);
      break;
  }
  // Unmarked ends have already returned above, so a label is drawn only beside a mark.
  if (end.LabelText.isEmpty()) return;
  const TQXGraphAxis& axis = NumberLine()->Axis();
  GraphTextOut(bitmap, axis.LabelFont(), end.LabelRect.left(), end.LabelRect.top(), end.LabelText, axis.TextAlias(),
               color);
}

// The copy has no owner, and the caller holds it through the returned pointer. A new plot field
// has to be added here as well, or copies silently keep its default.
std::unique_ptr<TQXGraphPart> TQXNumberLinePlot::Clone() const {
  auto copy = std::make_unique<TQXNumberLinePlot>(nullptr);
  CopyPlotTo(*copy);
  copy->minimum_ = minimum_;
  copy->maximum_ = maximum_;
  copy->minPointStyle_ = minPointStyle_;
  copy->maxPointStyle_ = maxPointStyle_;
  copy->minShowLabel_ = minShowLabel_;
  copy->maxShowLabel_ = maxShowLabel_;
  copy->showLine_ = showLine_;
  copy->intervalNotation_ = intervalNotation_;
  copy->HalfWidth = HalfWidth;
  copy->PointRadius = PointRadius;
  return copy;
}

// ---- control

TQXNumberLine::TQXNumberLine(QWidget* parent) : TQXXYGraph(parent) {
  // The range is symmetric about zero, which puts the row returned by LineRow midway up the plot
  // area.
  AxisY().SetRange(-1, 1);
  AxisY().SetVisible(false);
  TQXGraphAxis& axis = AxisX();
  axis.SetLabelSpacing(1);
  axis.SetTitle(QString());
  axis.SetRange(-10, 10);
  axis.SetShowMaxArrow(true);
  axis.SetShowMinArrow(true);
  axis.SetTickStyle(tkFull);
  SetIsotropic(false);
  // Arrow tips reach 15 pixels beyond the axis ends, so the side margins of 20 leave room for
  // them. Automatic adjustment is off to keep these values.
  SetMargins(20, 5, 20, 5);
  SetAutoAdjustMargins(false);
  SetMajorTickLength(5);
  SetMinorTickLength(4);
  // The arrows lie outside the axis range, where clipping to the plot area would cut them off.
  SetClipFunctions(false);
  resize(300, 40);
}

int TQXNumberLine::LineRow() const { return AxisY().ValueToPixel(0); }

}  // namespace krv
