#pragma once

#include <QRect>
#include <QString>
#include <vector>

#include "charts/pie_label.h"
#include "graph/graph_control.h"
#include "graph/graph_part.h"

namespace krv {

class TQXPieChart;

// One slice of a pie chart. The chart draws it; the part's own Draw does nothing.
class TQXPiePiece : public TQXGraphPart {
 public:
  explicit TQXPiePiece(TQXPieChart* chart);
  ~TQXPiePiece() override;

  double PieValue() const { return pieValue_; }
  void SetPieValue(double value) { Store(pieValue_, value); }
  const QString& Text() const { return text_; }
  void SetText(const QString& value) { Store(text_, value); }
  rtl::Color OutlineColor() const { return outlineColor_; }
  void SetOutlineColor(rtl::Color value) { Store(outlineColor_, value); }
  rtl::Color Color() const { return color_; }
  void SetColor(rtl::Color value) { Store(color_, value); }
  // Why the slice's value cannot be shown; such a slice has no area and its legend row
  // shows "!ERROR". Empty for a sound slice.
  const QString& Error() const { return error_; }
  void SetError(const QString& value) { Store(error_, value); }
  // Visible pieces before this one.
  int VisibleIndex() const;

  void Draw(Bitmap32&, bool, Color32) override {}
  std::unique_ptr<TQXGraphPart> Clone() const override;

  // The slice from `start` to `end` degrees, counter-clockwise from three o'clock: the
  // whole circle as an ellipse, else a pie; filled in Color, outlined in OutlineColor.
  void DrawSlice(Bitmap32& bitmap, FixedPoint centre, Fixed radius, double start, double end) const;

 private:
  TQXPieChart* chart_;
  double pieValue_ = 0;
  QString text_;
  rtl::Color outlineColor_ = rtl::clBlack;
  rtl::Color color_ = rtl::RGB(255, 255, 255);
  QString error_;
};

// The legend settings of a pie chart and the size its last measuring found.
class TQXPieLegend {
 public:
  explicit TQXPieLegend(TQXPieChart& chart);

  int LegendSpacing() const { return legendSpacing_; }
  void SetLegendSpacing(int value) { store(legendSpacing_, value); }
  int LabelSpacing() const { return labelSpacing_; }
  void SetLabelSpacing(int value) { store(labelSpacing_, value); }
  rtl::Color Color() const { return color_; }
  void SetColor(rtl::Color value) { store(color_, value); }
  const CanvasFont& LabelFont() const { return labelFont_; }
  void SetLabelFont(const CanvasFont& value) { store(labelFont_, value); }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { store(visible_, value); }
  TQXPieLegendAlign LegendAlign() const { return legendAlign_; }
  void SetLegendAlign(TQXPieLegendAlign value) { store(legendAlign_, value); }
  TQXPieLegendLabelFormat LabelFormat() const { return labelFormat_; }
  void SetLabelFormat(TQXPieLegendLabelFormat value) { store(labelFormat_, value); }
  const QString& ValueFormat() const { return valueFormat_; }
  void SetValueFormat(const QString& value) { store(valueFormat_, value); }

  // Found by the last Measure.
  int Width() const { return width_; }
  int Height() const { return height_; }
  int SwatchSize() const { return swatch_; }
  int LargestLabelHeight() const { return largestHeight_; }

  // The label of piece `index` (all pieces counted). Rows made together pass the
  // chart's Total(), found once for all of them.
  QString GetLabelText(int index) const;
  QString GetLabelText(int index, double total) const;
  void Measure(Bitmap32& bitmap);
  // The box and its rows beside the plot rectangle; returns the box drawn.
  QRect Draw(Bitmap32& bitmap);

 private:
  template <class T>
  void store(T& field, const T& value);

  TQXPieChart& chart_;
  int legendSpacing_ = 10;
  int labelSpacing_ = 5;
  rtl::Color color_ = rtl::clWindow;
  CanvasFont labelFont_;
  bool visible_ = true;
  TQXPieLegendAlign legendAlign_ = lpRight;
  TQXPieLegendLabelFormat labelFormat_ = lfPercent;
  QString valueFormat_;
  int width_ = 0;
  int height_ = 0;
  int swatch_ = 0;
  int largestWidth_ = -1;
  int largestHeight_ = -1;
};

// A slice as the chart draws it: degrees counter-clockwise from three o'clock.
struct TQXPieSlice {
  int Piece = 0;
  double Start = 0;
  double Sweep = 0;
};

// A pie chart: a circle divided into slices in proportion to their values, with a
// legend box on one side. The hidden axes span -1..1 and only map the unit circle.
class TQXPieChart : public TQXXYGraph {
 public:
  explicit TQXPieChart(QWidget* parent = nullptr);
  ~TQXPieChart() override;

  int PieceCount() const { return static_cast<int>(pieces_.size()); }
  TQXPiePiece* GetPiece(int index) const { return pieces_.at(static_cast<size_t>(index)); }
  int VisibleCount() const;
  // The sum of the visible pieces' values.
  double Total() const;
  int PieSize() const { return pieSize_; }
  void SetPieSize(int value);
  TQXPieLegend& Legend() { return legend_; }
  const TQXPieLegend& Legend() const { return legend_; }
  TPieNumberSettings NumberSettings() const;

  // The slices drawn, in order; none when the total is not above 0 (or not finite).
  std::vector<TQXPieSlice> Slices() const;
  // The pixel centre and radius of the pie, as the last layout placed it.
  QPoint PieCentre() const;
  int PieRadius() const;
  // The errors of the visible slices, a line each; empty when every slice is sound.
  QString Errors() const;
  // The legend box of the last paint (empty when none was drawn).
  QRect LegendRect() const { return legendRect_; }

  // The size the chart wants: the pie, the margins its layout needs, room for the
  // legend and the title. Answers true.
  bool CanAutoSize(int& width, int& height);
  // Resizes the control to what CanAutoSize answers.
  void ApplyAutoSize();

  void ClearAll() override;

  // Pieces join and leave the chart themselves.
  void PieceAdded(TQXPiePiece* piece);
  void PieceRemoved(TQXPiePiece* piece);

 protected:
  void AdjustPlotRect(Bitmap32& bitmap, PixelRect& rect) override;
  void DrawTitle(Bitmap32& bitmap) override;
  void DrawPlotBackground(Bitmap32& bitmap) override;
  void DrawExtras(Bitmap32& bitmap) override;

 private:
  std::vector<TQXPiePiece*> pieces_;
  int pieSize_ = 100;
  TQXPieLegend legend_;
  QRect legendRect_;
  bool destroying_ = false;
};

}  // namespace krv

namespace krv {

template <class T>
void TQXPieLegend::store(T& field, const T& value) {
  if (field == value) return;
  field = value;
  chart_.Changed();
}

}  // namespace krv
