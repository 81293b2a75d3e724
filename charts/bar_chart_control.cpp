/*
 * Draws a bar chart on top of an XY graph: the category axis gives a bar one unit of length, the
 * value axis its height, and a legend band can sit below the plot. Bars register themselves with
 * the chart on construction and unregister on destruction, and the chart deletes those still
 * registered when it is cleared or destroyed. Axis set-up is repeated whenever the axes are
 * placed, so range and labels follow the bars visible at that moment. The legend has to be
 * measured before it is drawn, because its band and rows are placed from the measured sizes.
 */
#include "charts/bar_chart_control.h"

#include <algorithm>
#include <cmath>

#include "charts/chart_drawing.h"
#include "graph/gr_utils.h"
#include "graph/graph_axis.h"

namespace krv {

namespace {

// Side in pixels of the trial square in which CanAutoSize lays out the plot to learn how much room
// everything around it takes.
constexpr int kLayoutSide = 1000;

}  // namespace

// --- bars

TQXBar::TQXBar(TQXBarChart* chart) : TQXGraphPart(chart, TQXGraphPartKind::None), chart_(chart) {
  // From here on the chart holds this pointer and will delete it, so a bar given a chart must be
  // allocated with new.
  if (chart_) chart_->BarAdded(this);
}

TQXBar::~TQXBar() {
  if (chart_) chart_->BarRemoved(this);
}

// Position among the visible bars in chart order; hidden ones take no place. With bars A, hidden B
// and C, C gets 1. A bar without a chart answers 0.
int TQXBar::VisibleIndex() const {
  int index = 0;
  if (!chart_) return index;
  for (int i = 0; i < chart_->BarCount() && chart_->GetBar(i) != this; ++i) index += chart_->GetBar(i)->Visible() ? 1 : 0;
  return index;
}

// The copy has no chart: it is not registered anywhere, its BarRect is empty and its Draw does
// nothing.
std::unique_ptr<TQXGraphPart> TQXBar::Clone() const {
  auto copy = std::make_unique<TQXBar>(nullptr);
  CopyPartTo(*copy);
  copy->color_ = color_;
  copy->outlineColor_ = outlineColor_;
  copy->barValue_ = barValue_;
  copy->text_ = text_;
  copy->hideFromLegend_ = hideFromLegend_;
  return copy;
}

// The bar is centred on its 1-based visible position and loses half the gap on both sides. With
// size 20 and gap 0.5 the gap is 10 pixels; at 30 pixels per unit that is 1/3 unit, so e is 1/3
// and the bar is 2/3 unit, or 20 pixels, wide.
QRect TQXBar::BarRect() const {
  if (!chart_) return {};
  const TQXGraphAxis& category = chart_->CategoryAxis();
  const TQXGraphAxis& value = chart_->ValueAxis();
  // A length, whichever way the category axis runs: on a vertical axis pixels grow downwards
  // and the converted gap comes out negative.
  const double gapUnits = std::fabs(category.PixelsToLength(RoundPixels(chart_->BarSize() * chart_->BarGap())));
  // A gap of a whole unit or more leaves a bar of no width instead of turning its sides around.
  const double e = std::max(0.0, 0.5 - gapUnits / 2);
  const double c = VisibleIndex() + 1;
  const double base = chart_->ZeroBar() ? 0 : value.Minimum();
  int left, top, right, bottom;
  if (chart_->Orientation() == barVertical) {
    left = category.ValueToPixel(c - e);
    right = category.ValueToPixel(c + e);
    top = value.ValueToPixel(barValue_);
    bottom = value.ValueToPixel(base);
  } else {
    left = value.ValueToPixel(base);
    right = value.ValueToPixel(barValue_);
    top = category.ValueToPixel(c - e);
    bottom = category.ValueToPixel(c + e);
  }
  // A value below the base, or an axis whose pixels run the other way, yields swapped edges; they
  // are sorted before the rectangle is built.
  OrderRect(left, top, right, bottom);
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void TQXBar::Draw(Bitmap32& bitmap, bool, Color32) {
  if (!chart_) return;
  const QRect r = BarRect();
  // BarRect's right and bottom are inclusive while the fill takes exclusive ends, hence the added
  // 1.
  FillFramedRect(bitmap, r.left(), r.top(), r.right() + 1, r.bottom() + 1, color_, outlineColor_);
  const Color32 axisColor = Color32FromColor(chart_->CategoryAxis().Color());
  // The category axis stays visible across the bar's foot.
  if (chart_->Orientation() == barVertical)
    bitmap.FillRect(r.left(), r.bottom(), r.right() + 1, r.bottom() + 1, axisColor);
  else
    bitmap.FillRect(r.left(), r.top(), r.left() + 1, r.bottom() + 2, axisColor);
}

// --- legend

TQXBarLegend::TQXBarLegend(TQXBarChart& chart) : chart_(chart), labelFont_{chart.GraphFont(), 0, 96} {}

void TQXBarLegend::SetLegendSpacing(int value) {
  if (legendSpacing_ == value) return;
  legendSpacing_ = value;
  chart_.Changed();
}

void TQXBarLegend::SetLabelSpacing(int value) {
  if (labelSpacing_ == value) return;
  labelSpacing_ = value;
  chart_.Changed();
}

void TQXBarLegend::SetColor(rtl::Color value) {
  if (color_ == value) return;
  color_ = value;
  chart_.Changed();
}

void TQXBarLegend::SetLabelFont(const CanvasFont& value) {
  if (labelFont_ == value) return;
  labelFont_ = value;
  chart_.Changed();
}

void TQXBarLegend::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  // Whether the category axis carries the bars' texts depends on the legend being shown, so the
  // ticks must be built anew.
  chart_.CategoryAxis().ClearTickList();
  chart_.Changed();
}

// Sets the sizes that Draw and the chart's layout read. Three rows of 16 with a spacing of 2 give
// a height of 4 + 48 + 4 = 56; without rows only the outer spacing remains.
void TQXBarLegend::Measure(Bitmap32& bitmap) {
  const std::vector<TQXBar*> items = chart_.LegendBars();
  widest_ = 0;
  rowHeight_ = 0;
  for (const TQXBar* bar : items) {
    // An empty text is measured as a blank so that its row still gets a height.
    const QSize size = ChartTextSize(bitmap, labelFont_.spec, bar->Text().isEmpty() ? QStringLiteral(" ") : bar->Text());
    widest_ = std::max(widest_, size.width());
    rowHeight_ = std::max(rowHeight_, size.height());
  }
  swatch_ = RoundPixels(0.75 * ChartTextSize(bitmap, labelFont_.spec, QStringLiteral("M")).height());
  if (rowHeight_ < swatch_ + labelSpacing_) rowHeight_ = swatch_;
  const int n = static_cast<int>(items.size());
  width_ = swatch_ + widest_ + 5 + 2 * labelSpacing_;
  height_ = std::max(0, (n - 1) * labelSpacing_) + n * rowHeight_ + 2 * labelSpacing_;
}

QRect TQXBarLegend::Draw(Bitmap32& bitmap) {
  const PixelRect& p = chart_.PlotRect();
  const int top = chart_.height() - height_;
  FillFramedRect(bitmap, p.Left, top, p.Right + 1, chart_.height(), chart_.PlotColor(), chart_.ValueAxis().Color());
  const Color32 textColor = Color32FromColor(static_cast<rtl::Color>(labelFont_.color));
  const FontSpec saved = bitmap.Font;
  bitmap.Font = labelFont_.spec;
  const int left = p.Left + labelSpacing_ + 2;
  int k = 0;
  for (const TQXBar* bar : chart_.LegendBars()) {
    // Steps by the same row height and spacing that Measure summed up, so the rows fill the band
    // exactly; change both together.
    const int itemTop = top + labelSpacing_ + k * (rowHeight_ + labelSpacing_);
    if (chart_.UseLetters()) {
      // The letter the category axis gives the bar, so that a bar left out of the
      // legend does not shift the letters of the rows after it.
      QRect letter(left, itemTop, swatch_ + 5, std::max(1, rowHeight_));
      GRDrawText(bitmap, TQXBarChart::CategoryLetter(bar->VisibleIndex() + 1) + u':', kChartTextAlias, 0, letter,
                 textColor);
    } else {
      FillFramedRect(bitmap, left, itemTop + 2, left + swatch_, itemTop + 2 + swatch_, bar->Color(),
                     bar->OutlineColor());
    }
    QRect text(left + swatch_ + 5, itemTop, std::max(1, widest_ + 1), std::max(1, rowHeight_));
    GRDrawText(bitmap, bar->Text(), kChartTextAlias, 0, text, textColor);
    ++k;
  }
  bitmap.Font = saved;
  return QRect(p.Left, top, p.Right + 1 - p.Left, height_);
}

// --- chart

TQXBarChart::TQXBarChart(QWidget* parent) : TQXXYGraph(parent), legend_(*this) {
  SetMarginBottom(0);
  ValueAxis().SetLocation(aoMinimum);
  ValueAxis().SetRange(0, 10);
  ValueAxis().SetTickSpacing(1);
  ValueAxis().SetLabelSpacing(2);
  SetIsotropic(false);
  SetShowGrid(true);
  SetTitlePosition(tpTop);
  SetUpAxes();
}

TQXBarChart::~TQXBarChart() {
  // Set before the bars go, so that BarRemoved only drops the pointer and leaves the axes and the
  // repaint alone.
  destroying_ = true;
  while (!bars_.empty()) delete bars_.back();
}

void TQXBarChart::BarAdded(TQXBar* bar) {
  bars_.push_back(bar);
  CategoryAxis().ClearTickList();
  Changed();
}

void TQXBarChart::BarRemoved(TQXBar* bar) {
  // Must happen even during destruction: the loops that delete the last bar until the list is
  // empty end only because of this.
  std::erase(bars_, bar);
  if (destroying_) return;
  CategoryAxis().ClearTickList();
  Changed();
}

int TQXBarChart::VisibleBarCount() const {
  return static_cast<int>(std::count_if(bars_.begin(), bars_.end(), [](auto* bar) { return bar->Visible(); }));
}

std::vector<TQXBar*> TQXBarChart::LegendBars() const {
  std::vector<TQXBar*> items;
  for (TQXBar* bar : bars_)
    if (bar->Visible() && !bar->HideFromLegend()) items.push_back(bar);
  return items;
}

TQXGraphAxis& TQXBarChart::ValueAxis() const { return orientation_ == barVertical ? AxisY() : AxisX(); }

TQXGraphAxis& TQXBarChart::CategoryAxis() const { return orientation_ == barVertical ? AxisX() : AxisY(); }

void TQXBarChart::SetOrientation(TQXBarOrientation value) {
  if (orientation_ == value) return;
  // Changed first, because ValueAxis and CategoryAxis choose their axis by it; the calls below
  // then reach the new category axis.
  orientation_ = value;
  SwapAxes();
  CategoryAxis().ClearTickList();
  Changed();
}

void TQXBarChart::SetBarGap(double value) {
  if (barGap_ == value) return;
  barGap_ = value;
  Changed();
}

void TQXBarChart::SetUseLetters(bool value) {
  if (useLetters_ == value) return;
  useLetters_ = value;
  CategoryAxis().ClearTickList();
  Changed();
}

void TQXBarChart::SetBarSize(int value) {
  // Clamped before the comparison, so a negative size on a chart already at 0 counts as no change.
  value = std::max(0, value);
  if (barSize_ == value) return;
  barSize_ = value;
  Changed();
}

void TQXBarChart::SetBarAspect(double value) {
  value = std::max(0.0, value);
  if (barAspect_ == value) return;
  barAspect_ = value;
  Changed();
}

void TQXBarChart::SetZeroBar(bool value) {
  if (zeroBar_ == value) return;
  zeroBar_ = value;
  Changed();
}

// Counts in letters without a zero digit, hence the n - 1. For 28, 27 % 26 gives "B" and 27 / 26
// leaves 1, which puts "A" in front: "AB". Anything below 1 gives "A".
QString TQXBarChart::CategoryLetter(int k) {
  QString letters;
  for (int n = std::max(1, k); n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

void TQXBarChart::SetUpAxes() {
  TQXGraphAxis& category = CategoryAxis();
  TQXGraphAxis& value = ValueAxis();
  // Puts bar k in the middle of its own unit: three visible bars span 0.5 to 3.5. With none the
  // axis still spans 0.5 to 1.5, so its range is never empty.
  category.SetRange(0.5, std::max(1, VisibleBarCount()) + 0.5);
  category.SetTickSpacing(1);
  category.SetLabelSpacing(1);
  category.SetLocation(aoMinimum);
  category.SetShowMaxArrow(false);
  category.SetShowGrid(false);
  category.OnBuildTickList = [this](TQXGraphAxis&, TQXGraphTickList& list, bool& processDefault) {
    buildCategoryTicks(list, processDefault);
  };
  category.SetTitleFont(value.TitleFont());
  category.SetLabelFont(value.LabelFont());
  value.SetShowGrid(true);
  value.SetGridMajor(true);
  // Either axis can be the value axis, depending on the orientation, so a category handler must
  // not stay on this one.
  value.OnBuildTickList = nullptr;
}

void TQXBarChart::buildCategoryTicks(TQXGraphTickList& list, bool& processDefault) const {
  // Set ahead of the early return, so that the axis does not fall back to its default ticks when
  // the legend names the bars.
  processDefault = false;
  if (!useLetters_ && legend_.Visible()) return;  // the legend names the bars
  int k = 0;
  for (const TQXBar* bar : bars_) {
    if (!bar->Visible()) continue;
    ++k;
    // k counts as VisibleIndex() + 1 does, which keeps a label under its bar and its letter equal
    // to the one in the legend.
    list.AddLabelOnly(k, useLetters_ ? CategoryLetter(k) : bar->Text(), 2);
  }
}

void TQXBarChart::PlaceAxes() {
  // Runs before the base class places the axes, which therefore works with the current count of
  // visible bars.
  SetUpAxes();
  TQXXYGraph::PlaceAxes();
}

void TQXBarChart::ClearAll() {
  TQXXYGraph::ClearAll();
  while (!bars_.empty()) delete bars_.back();
}

void TQXBarChart::AdjustPlotRect(Bitmap32& bitmap, PixelRect& rect) {
  if (!legend_.Visible()) return;
  // The band is taken off the plot's bottom here, and Draw later fills it using these
  // measurements.
  legend_.Measure(bitmap);
  rect.Bottom -= legend_.Height();
}

void TQXBarChart::DrawExtras(Bitmap32& bitmap) {
  for (TQXBar* bar : bars_)
    if (bar->Visible()) bar->Draw(bitmap, false, 0xFFFFFFFF);
}

void TQXBarChart::Paint(Bitmap32& bitmap) {
  TQXXYGraph::Paint(bitmap);
  legendRect_ = legend_.Visible() ? legend_.Draw(bitmap) : QRect();
}

// Lays out the plot in the trial square, takes what is left around it as fixed and adds the plot
// size wanted. Three bars of size 20 with gap 0.5 want 60 + 30 = 90 pixels across; if the trial
// plot is 940 wide, the chart becomes 60 + 90 = 150 wide. The values passed in are overwritten
// unread.
bool TQXBarChart::CanAutoSize(int& width, int& height) {
  Bitmap32 scratch(1, 1);
  scratch.Font = GraphFont();
  const PixelRect p = LayoutPlotRect(scratch, PixelRect{0, 0, kLayoutSide, kLayoutSide});
  // With no visible bar the category axis still spans one unit: keep a plot one bar wide.
  const int n = std::max(1, VisibleBarCount());
  const double barSize = barSize_;
  // The cap keeps the sum within what an int can hold before it is rounded; the final size is
  // clamped further down.
  const int across = RoundPixels(std::min(n * barSize + RoundPixels(n * barGap_ * barSize), 1e7));
  const int along = RoundPixels(std::min(barSize * barAspect_, 1e7));
  int plotWidth = orientation_ == barVertical ? across : along;
  const int plotHeight = orientation_ == barVertical ? along : across;
  if (orientation_ == barVertical && legend_.Visible()) plotWidth = std::max(plotWidth, legend_.Width());
  width = std::clamp(kLayoutSide - p.Width() + plotWidth, 1, kMaxSide);
  height = std::clamp(kLayoutSide - p.Height() + plotHeight, 1, kMaxSide);
  return true;
}

void TQXBarChart::ApplyAutoSize() {
  int width = this->width(), height = this->height();
  if (!CanAutoSize(width, height)) return;
  // Stops here when the size already fits, so repeated calls cause no further resize or change
  // notice.
  if (width == this->width() && height == this->height()) return;
  resize(width, height);
  Changed();
}

}  // namespace krv
