#pragma once

#include <QRect>
#include <QString>
#include <vector>

#include "graph/graph_control.h"
#include "graph/graph_part.h"

namespace krv {

class TQXBarChart;
class TQXGraphAxis;
class TQXGraphTickList;

enum TQXBarOrientation { barVertical, barHorizontal };

// One bar of a bar chart, drawn from the chart's base value to its value.
class TQXBar : public TQXGraphPart {
 public:
  explicit TQXBar(TQXBarChart* chart);
  ~TQXBar() override;

  rtl::Color Color() const { return color_; }
  void SetColor(rtl::Color value) { Store(color_, value); }
  rtl::Color OutlineColor() const { return outlineColor_; }
  void SetOutlineColor(rtl::Color value) { Store(outlineColor_, value); }
  double BarValue() const { return barValue_; }
  void SetBarValue(double value) { Store(barValue_, value); }
  const QString& Text() const { return text_; }
  void SetText(const QString& value) { Store(text_, value); }
  bool HideFromLegend() const { return hideFromLegend_; }
  void SetHideFromLegend(bool value) { Store(hideFromLegend_, value); }
  // Visible bars before this one.
  int VisibleIndex() const;

  // The pixels the bar fills, outline included (right and bottom inclusive).
  QRect BarRect() const;
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  std::unique_ptr<TQXGraphPart> Clone() const override;

 private:
  TQXBarChart* chart_;
  rtl::Color color_ = rtl::RGB(255, 255, 255);
  rtl::Color outlineColor_ = rtl::clBlack;
  double barValue_ = 0;
  QString text_;
  bool hideFromLegend_ = false;
};

// The legend band below a bar chart: one row per bar shown in the legend.
class TQXBarLegend {
 public:
  explicit TQXBarLegend(TQXBarChart& chart);

  int LegendSpacing() const { return legendSpacing_; }
  void SetLegendSpacing(int value);
  int LabelSpacing() const { return labelSpacing_; }
  void SetLabelSpacing(int value);
  rtl::Color Color() const { return color_; }
  void SetColor(rtl::Color value);
  const CanvasFont& LabelFont() const { return labelFont_; }
  void SetLabelFont(const CanvasFont& value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);

  // Found by the last Measure.
  int Width() const { return width_; }
  int Height() const { return height_; }
  int RowHeight() const { return rowHeight_; }
  int SwatchSize() const { return swatch_; }

  void Measure(Bitmap32& bitmap);
  // The band at the control's bottom under the plot; returns it.
  QRect Draw(Bitmap32& bitmap);

 private:
  TQXBarChart& chart_;
  int legendSpacing_ = 10;
  int labelSpacing_ = 2;
  rtl::Color color_ = rtl::clWindow;
  CanvasFont labelFont_;
  bool visible_ = true;
  int width_ = 0;
  int height_ = 0;
  int widest_ = 0;
  int rowHeight_ = 0;
  int swatch_ = 0;
};

// A bar chart: bars along a category axis, measured against a value axis, with an
// optional legend below and the bars' texts or letters as category labels. It sizes
// itself from the bar count, the bar size, the gap and the aspect.
class TQXBarChart : public TQXXYGraph {
 public:
  explicit TQXBarChart(QWidget* parent = nullptr);
  ~TQXBarChart() override;

  int BarCount() const { return static_cast<int>(bars_.size()); }
  TQXBar* GetBar(int index) const { return bars_.at(static_cast<size_t>(index)); }
  int VisibleBarCount() const;
  // The bars shown in the legend, in order.
  std::vector<TQXBar*> LegendBars() const;

  TQXBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TQXBarOrientation value);
  double BarGap() const { return barGap_; }
  void SetBarGap(double value);
  bool UseLetters() const { return useLetters_; }
  void SetUseLetters(bool value);
  int BarSize() const { return barSize_; }
  void SetBarSize(int value);
  double BarAspect() const { return barAspect_; }
  void SetBarAspect(double value);
  bool ZeroBar() const { return zeroBar_; }
  void SetZeroBar(bool value);
  TQXBarLegend& Legend() { return legend_; }
  const TQXBarLegend& Legend() const { return legend_; }
  // The Y axis when vertical, the X axis when horizontal; the category axis is the other.
  TQXGraphAxis& ValueAxis() const;
  TQXGraphAxis& CategoryAxis() const;
  // The legend band of the last paint (empty when none was drawn).
  QRect LegendRect() const { return legendRect_; }

  // The size the chart wants for its bars (each side 1..kMaxSide). Answers true.
  bool CanAutoSize(int& width, int& height);
  void ApplyAutoSize();
  // The category axis' range, ticks and labels, and the value axis' grid.
  void SetUpAxes();
  // The letter of the k-th category (1: "A", 26: "Z", 27: "AA").
  static QString CategoryLetter(int k);

  void ClearAll() override;
  void BarAdded(TQXBar* bar);
  void BarRemoved(TQXBar* bar);

 protected:
  void PlaceAxes() override;
  void DrawExtras(Bitmap32& bitmap) override;
  void Paint(Bitmap32& bitmap) override;
  void AdjustPlotRect(Bitmap32& bitmap, PixelRect& rect) override;

 private:
  void buildCategoryTicks(TQXGraphTickList& list, bool& processDefault) const;

  std::vector<TQXBar*> bars_;
  TQXBarOrientation orientation_ = barVertical;
  double barGap_ = 0.5;
  bool useLetters_ = false;
  int barSize_ = 20;
  double barAspect_ = 4.0;
  bool zeroBar_ = false;
  TQXBarLegend legend_;
  QRect legendRect_;
  bool destroying_ = false;
};

}  // namespace krv
