#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "graph/graph_control.h"
#include "graph/graph_part.h"

namespace krv {

class TQXNumberLine;

// How an end of an interval is drawn: nothing, excluded (hollow point or parenthesis),
// included (solid point or bracket).
enum TQXNumberLinePtStyle : unsigned char { nlptNone, nlptOpen, nlptClose };

// The mark drawn at an interval's end.
enum class TQXNumberLineMark { None, HollowCircle, SolidCircle, OpenParen, CloseParen, OpenBracket, CloseBracket };

// One end of an interval as drawn: its value, the style it is drawn in (none once it lies
// beyond the axis), its pixel and the label written above the line.
struct TQXNumberLineEnd {
  double Value = 0;
  TQXNumberLinePtStyle Style = nlptNone;
  bool ShowLabel = false;
  int X = 0;
  TQXNumberLineMark Mark = TQXNumberLineMark::None;
  // The parenthesis or bracket outline around (X, Y0) in pixels; empty for circles.
  std::vector<QPointF> MarkOutline;
  // Empty when no label is drawn.
  QString LabelText;
  QRect LabelRect;
};

// Everything one paint of a number-line plot draws, computed before anything is drawn.
// Rectangles hold inclusive pixel columns and rows as QRect does.
struct TQXNumberLineGeometry {
  bool Drawn = false;  // false on a graph that is no number line
  TQXNumberLineEnd Low;
  TQXNumberLineEnd High;
  int Y0 = 0;
  bool LeftArrow = false;
  bool RightArrow = false;
  QRect Band;       // empty without a line or when the ends lie beyond one axis end
  QRect LeftStem;   // empty without the arrow
  QRect RightStem;
  std::vector<QPoint> LeftHead;  // the arrowhead polygon, empty without the arrow
  std::vector<QPoint> RightHead;
};

// An interval (or a single point) on a number line: ends open or closed, drawn as circles
// or in interval notation as parentheses and brackets, arrows where it runs past the
// visible range, the ends' values written above the line.
class TQXNumberLinePlot : public TQXGraphCustomPlot {
 public:
  explicit TQXNumberLinePlot(QObject* owner);

  double Minimum() const { return minimum_; }
  void SetMinimum(double value) { Store(minimum_, value); }
  double Maximum() const { return maximum_; }
  void SetMaximum(double value) { Store(maximum_, value); }
  TQXNumberLinePtStyle MinPointStyle() const { return minPointStyle_; }
  void SetMinPointStyle(TQXNumberLinePtStyle value) { Store(minPointStyle_, value); }
  TQXNumberLinePtStyle MaxPointStyle() const { return maxPointStyle_; }
  void SetMaxPointStyle(TQXNumberLinePtStyle value) { Store(maxPointStyle_, value); }
  bool MinShowLabel() const { return minShowLabel_; }
  void SetMinShowLabel(bool value) { Store(minShowLabel_, value); }
  bool MaxShowLabel() const { return maxShowLabel_; }
  void SetMaxShowLabel(bool value) { Store(maxShowLabel_, value); }
  bool ShowLine() const { return showLine_; }
  void SetShowLine(bool value) { Store(showLine_, value); }
  bool IntervalNotation() const { return intervalNotation_; }
  void SetIntervalNotation(bool value) { Store(intervalNotation_, value); }
  int HalfWidth = 2;
  int PointRadius = 4;

  // What Draw paints on the bitmap (whose size and font measure the labels).
  TQXNumberLineGeometry Geometry(Bitmap32& bitmap) const;

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  std::unique_ptr<TQXGraphPart> Clone() const override;

 private:
  TQXNumberLine* NumberLine() const;
  void PlaceEnd(TQXNumberLineEnd& end, bool low, int y0, Bitmap32& bitmap) const;
  void DrawEnd(Bitmap32& bitmap, const TQXNumberLineEnd& end, int y0, Color32 color, Color32 background) const;

  double minimum_ = 0;
  double maximum_ = 0;
  TQXNumberLinePtStyle minPointStyle_ = nlptNone;
  TQXNumberLinePtStyle maxPointStyle_ = nlptNone;
  bool minShowLabel_ = false;
  bool maxShowLabel_ = false;
  bool showLine_ = true;
  bool intervalNotation_ = false;
};

// A horizontal number line: the X axis through the middle of the control, ticks across
// it, arrows at both ends; the hidden Y axis only fixes the line's row.
class TQXNumberLine : public TQXXYGraph {
 public:
  explicit TQXNumberLine(QWidget* parent = nullptr);

  TQXGraphAxis& Axis() const { return AxisX(); }
  // The row of the line (the value 0 of the Y axis) after the last layout.
  int LineRow() const;
};

}  // namespace krv
