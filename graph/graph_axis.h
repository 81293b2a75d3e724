#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "graph/graph_types.h"
#include "platform/canvas/bitmap32.h"
#include "platform/rtl/color.h"
#include "platform/text/font.h"

namespace krv {


enum TQXGraphAxisOrigin { aoZero, aoMinimum, aoMaximum, aoCustom };
enum class TQXGraphAxisType { Linear, Log };
enum TQXGraphTickStyle { tkNormal, tkInverted, tkFull };

// One tick of an axis. MarkKind: 0 no mark, 1 minor, 2 major. LabelAlign: 0 the label
// starts at the tick, 1 ends at it, 2 is centred on it (along the axis).
struct TQXGraphTick {
  double Value = 0;
  QString LabelText;
  int MarkKind = 0;
  int LabelAlign = 2;
  bool NoGrid = false;
};

class TQXGraphTickList {
 public:
  int Count() const { return static_cast<int>(ticks_.size()); }
  const TQXGraphTick& operator[](int i) const { return ticks_[static_cast<size_t>(i)]; }
  TQXGraphTick& operator[](int i) { return ticks_[static_cast<size_t>(i)]; }
  auto begin() const { return ticks_.begin(); }
  auto end() const { return ticks_.end(); }

  void AddTick(double value, const QString& labelText, int labelAlign, bool noGrid, int markKind);
  // A major mark; grid allowed.
  void AddMajorTick(double value, const QString& labelText, int labelAlign);
  // A minor mark without label.
  void AddMinorTick(double value);
  // A label without mark; grid allowed.
  void AddLabelOnly(double value, const QString& labelText, int labelAlign);
  void Clear() { ticks_.clear(); }

 private:
  std::vector<TQXGraphTick> ticks_;
};

class TQXGraphAxis;
using TQXGraphOnBuildTickList =
    std::function<void(TQXGraphAxis& sender, TQXGraphTickList& tickList, bool& processDefault)>;

// One axis of a graph: the value range and its mapping to pixels, the ticks with their
// labels, and the drawing of line, ticks, labels, grid, arrows and title. Mapping never
// fails: a fault (empty range, non-finite value, log of a value <= 0) maps to pixel 0
// and leaves the scale at 1.
class TQXGraphAxis {
 public:
  // Orientation 0 is horizontal (the X axis), 1 vertical.
  TQXGraphAxis(TQXCustomGraph& graph, int orientation);
  ~TQXGraphAxis();
  TQXGraphAxis(const TQXGraphAxis&) = delete;
  TQXGraphAxis& operator=(const TQXGraphAxis&) = delete;

  TQXCustomGraph& Graph() const { return graph_; }
  int Orientation() const { return orientation_; }
  void SetOrientation(int orientation) { orientation_ = orientation; }
  bool IsXAxis() const { return orientation_ == 0; }

  // --- properties (setters store a different value, then repaint) ----------------
  double Minimum() const { return minimum_; }
  void SetMinimum(double value);
  double Maximum() const { return maximum_; }
  void SetMaximum(double value);
  void SetRange(double minimum, double maximum);
  double TickSpacing() const { return tickSpacing_; }
  void SetTickSpacing(double value);
  const QString& ValueFormat() const { return valueFormat_; }
  void SetValueFormat(const QString& value);
  TQXGraphAxisOrigin Origin() const { return origin_; }
  void SetOrigin(TQXGraphAxisOrigin value);
  double OriginValue() const { return originValue_; }
  void SetOriginValue(double value);
  TQXGraphAxisOrigin Location() const { return location_; }
  void SetLocation(TQXGraphAxisOrigin value);
  double LocationValue() const { return locationValue_; }
  void SetLocationValue(double value);
  int LabelSpacing() const { return labelSpacing_; }
  void SetLabelSpacing(int value);
  TQXGraphAxisType AxisType() const { return axisType_; }
  void SetAxisType(TQXGraphAxisType value);
  rtl::Color Color() const { return color_; }
  void SetColor(rtl::Color value);
  bool ShowMaxArrow() const { return showMaxArrow_; }
  void SetShowMaxArrow(bool value);
  bool ShowMinArrow() const { return showMinArrow_; }
  void SetShowMinArrow(bool value);
  const QString& Title() const { return title_; }
  void SetTitle(const QString& value);
  const FontSpec& TitleFont() const { return titleFont_; }
  void SetTitleFont(const FontSpec& value);
  const FontSpec& LabelFont() const { return labelFont_; }
  void SetLabelFont(const FontSpec& value);
  int TextAlias() const { return textAlias_; }
  void SetTextAlias(int value);
  bool ShowGrid() const { return showGrid_; }
  void SetShowGrid(bool value);
  bool GridMajor() const { return gridMajor_; }
  void SetGridMajor(bool value);
  TQXGraphTickStyle TickStyle() const { return tickStyle_; }
  void SetTickStyle(TQXGraphTickStyle value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool AltTitlePos() const { return altTitlePos_; }
  void SetAltTitlePos(bool value);

  // Plain fields: setting them does not repaint.
  int TickLabelMargin = 0;
  bool HideTicks = false;
  bool HideLabels = false;
  bool Zoomed = false;
  TQXGraphOnBuildTickList OnBuildTickList;

  // --- mapping --------------------------------------------------------------------
  int PixelMin() const { return pixelMin_; }
  int PixelMax() const { return pixelMax_; }
  // Set by the graph's layout: drops the ticks and recomputes the scale, no repaint.
  void SetPixelRange(int pixelMin, int pixelMax);
  double Scale() const { return scale_; }
  int LinePos = 0;
  static constexpr int TitleGap = 5;

  int ValueToPixel(double v) const;
  // The pixel before rounding, clamped to +-10000 (0 on a fault). Inline: every sample
  // of every curve is mapped through it.
  double ValueToPixelF(double v) const {
    const double p = (AxisValue(v) - AxisValue(minimum_)) * scale_ + pixelMin_;
    if (!std::isfinite(p)) return 0;
    return std::clamp(p, -kPixelLimit, kPixelLimit);
  }
  Fixed ValueToFixed(double v) const;
  double PixelToValue(double p) const;
  double FixedToValue(Fixed f) const;
  double PixelsToLength(double n) const;

  // --- ticks ----------------------------------------------------------------------
  // The cached ticks, none until built.
  TQXGraphTickList* TickList() const { return tickList_.get(); }
  void BuildTickList();
  void ClearTickList();
  QString FormatValue(double v) const;

  // The value of the other axis where this axis' line crosses it, and its pixel there.
  double CrossingValue() const;
  int CrossingPixel() const;

  // --- drawing --------------------------------------------------------------------
  void DrawGrid(Bitmap32& bitmap, rtl::Color gridColor);
  void Draw(Bitmap32& bitmap);
  void DrawArrows(Bitmap32& bitmap);
  void DrawTitle(Bitmap32& bitmap);
  // How far ticks, labels, arrows and title reach beyond the plot rectangle (left,
  // top, right and bottom overhangs, all >= 0); all zero for a hidden axis.
  PixelRect MeasureExtents(Bitmap32& bitmap);

 private:
  void Changed();
  void DropTicksAndChanged();
  void UpdateScale();
  static constexpr double kPixelLimit = 10000;
  // Log axes measure in decades.
  double AxisValue(double v) const {
    if (axisType_ == TQXGraphAxisType::Log) return v > 0 ? std::log10(v) : std::nan("");
    return v;
  }
  double TickBase() const;
  // The axis that this one crosses.
  const TQXGraphAxis& OtherAxis() const;
  // The pixel at which regular ticks are left out (where the other axis' line crosses
  // this one), if any.
  bool CrossingSuppressed(int& pixel) const;
  void AddRegularTicks(TQXGraphTickList& list, bool& tooDense);
  // Every how many labels of the regular ticks from `first` to `last` one is written, so
  // that neighbouring labels never run into each other.
  double LabelStride(double first, double last, double base) const;
  int MarkLength(const TQXGraphTick& tick) const;
  void DrawXTick(Bitmap32& bitmap, const TQXGraphTick& tick, int pixel, bool custom);
  void DrawYTick(Bitmap32& bitmap, const TQXGraphTick& tick, int pixel, bool custom);
  // Whether a tick's label may be drawn in the box: a regular label that would touch
  // or run into a custom one (within a blank's width) is left out; a custom label's
  // box is kept for the labels after it.
  bool LabelFits(Bitmap32& bitmap, const PixelRect& box, bool custom);
  // The main Y axis makes room above it for the title of a visible alternate Y axis.
  bool AltAxisHasTitle() const;

  TQXCustomGraph& graph_;
  int orientation_;
  double minimum_ = -10;
  double maximum_ = 10;
  double tickSpacing_ = 2;
  QString valueFormat_ = QStringLiteral("##0.##");
  TQXGraphAxisOrigin origin_ = aoZero;
  double originValue_ = 0;
  TQXGraphAxisOrigin location_ = aoZero;
  double locationValue_ = 0;
  int labelSpacing_ = 2;
  TQXGraphAxisType axisType_ = TQXGraphAxisType::Linear;
  rtl::Color color_ = rtl::clBtnText;
  bool showMaxArrow_ = false;
  bool showMinArrow_ = false;
  QString title_;
  FontSpec titleFont_;
  FontSpec labelFont_;
  int textAlias_ = 2;
  bool showGrid_ = true;
  bool gridMajor_ = false;
  TQXGraphTickStyle tickStyle_ = tkNormal;
  bool visible_ = true;
  bool altTitlePos_ = false;
  int pixelMin_ = 0;
  int pixelMax_ = 0;
  double scale_ = 1;
  std::unique_ptr<TQXGraphTickList> tickList_;
  // How many ticks at the head of the list the build callback gave (custom ticks).
  int customTickCount_ = 0;
  // What a regular tick list is built from besides the settings whose change drops it:
  // where the axis lies, what crosses it and the font its labels are measured in.
  struct TickPlace {
    int pixelMin = 0;
    int pixelMax = 0;
    int linePos = 0;
    int otherLinePos = 0;
    bool otherVisible = false;
    bool otherShowMinArrow = false;
    PixelRect plot;
    FontSpec labelFont;
    int textAlias = 0;
    TQXGraphAxisType axisType = TQXGraphAxisType::Linear;
    bool operator==(const TickPlace&) const = default;
  };
  TickPlace currentTickPlace() const;
  // A layout moves the axis to a trial range and back at every paint: the list of the
  // range left is kept with its place and taken again when nothing it was built from
  // has changed. Lists that a callback builds or labels are never kept.
  bool ticksKeepable() const;
  struct KeptTicks {
    std::unique_ptr<TQXGraphTickList> list;
    int customCount = 0;
    TickPlace place;
  };
  std::array<KeptTicks, 2> keptTicks_;  // the latest range left first
  TickPlace tickPlace_;
  void DropTicks();
  std::vector<PixelRect> customLabels_;
  // The labels FormatValue wrote in one paint of the graph (its number), which lays the
  // ticks out more than once as it settles the plot's size: the numbers and their format
  // stand while it paints.
  struct PaintLabels {
    int paint = 0;
    QString format;
    std::vector<std::pair<double, QString>> texts;
  };
  mutable PaintLabels paintLabels_;
};

}  // namespace krv
