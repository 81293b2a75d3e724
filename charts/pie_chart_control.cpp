/*
 * Lays out and paints a pie with its legend over the base graph, whose hidden axes map the unit
 * circle to pixels. Pieces register themselves with the chart, which deletes those still present
 * when it is cleared or destroyed. AdjustPlotRect measures the legend and takes its room from the
 * plot rectangle; DrawTitle later places the box using those stored measurements, so Measure must
 * run before Draw. DrawExtras turns visible values into angles through Slices and has each piece
 * paint itself. Automatic sizing runs the same layout on a large trial square to learn the
 * margins.
 */
#include "charts/pie_chart_control.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "charts/chart_drawing.h"
#include "graph/gr_primitives.h"
#include "graph/gr_utils.h"
#include "graph/graph_axis.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

// Fill flags of the slices: a crisp fill with an antialiased edge, then the outline.
constexpr int kFillFlags = 15;
constexpr int kOutlineFlags = 3;
// Side in pixels of the trial square for CanAutoSize; whatever the layout does not leave to the
// plot counts as margin.
constexpr int kPieLayoutSide = 5000;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

// --- pieces

TQXPiePiece::TQXPiePiece(TQXPieChart* chart) : TQXGraphPart(chart, TQXGraphPartKind::None), chart_(chart) {
  // A null chart makes a free piece that joins no list, which Clone and the empty pie in
  // DrawExtras rely on.
  if (chart_) chart_->PieceAdded(this);
}

TQXPiePiece::~TQXPiePiece() {
  // The chart's deletion loops depend on this call: it shrinks pieces_, and without it they would
  // never end.
  if (chart_) chart_->PieceRemoved(this);
}

int TQXPiePiece::VisibleIndex() const {
  int index = 0;
  if (!chart_) return index;
  // With pieces shown, hidden, shown, the third gets index 1, since the hidden one adds nothing.
  for (int i = 0; i < chart_->PieceCount() && chart_->GetPiece(i) != this; ++i)
    index += chart_->GetPiece(i)->Visible() ? 1 : 0;
  return index;
}

std::unique_ptr<TQXGraphPart> TQXPiePiece::Clone() const {
  // The copy belongs to no chart, so the setters' notifications are bypassed by writing the fields
  // directly.
  auto copy = std::make_unique<TQXPiePiece>(nullptr);
  CopyPartTo(*copy);
  copy->pieValue_ = pieValue_;
  copy->text_ = text_;
  copy->outlineColor_ = outlineColor_;
  copy->color_ = color_;
  copy->error_ = error_;
  return copy;
}

void TQXPiePiece::DrawSlice(Bitmap32& bitmap, FixedPoint centre, Fixed radius, double start, double end) const {
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  // The exact comparison works because Slices gives a lone visible slice the literal angles 0 and
  // 360. A pie shape would have both edges in the same direction here, so an ellipse is drawn
  // instead.
  if (start == 0 && end == 360) {
    const Fixed diameter = 2 * radius;
    GRDrawRotatedEllipse(bitmap, centre, diameter, diameter, Color32FromColor(color_), kFillFlags, 0);
    GRDrawRotatedEllipse(bitmap, centre, diameter, diameter, Color32FromColor(outlineColor_), kOutlineFlags, 0);
    return;
  }
  // Fill first, then the outline with the same angles, so that the fill does not cover the line.
  GRDrawPie(bitmap, centre, radius, Color32FromColor(color_), kFillFlags, radians(end), radians(start));
  GRDrawPie(bitmap, centre, radius, Color32FromColor(outlineColor_), kOutlineFlags, radians(end), radians(start));
}

// --- legend

TQXPieLegend::TQXPieLegend(TQXPieChart& chart)
    : chart_(chart), labelFont_{chart.GraphFont(), 0, 96} {}

QString TQXPieLegend::GetLabelText(int index) const { return GetLabelText(index, chart_.Total()); }

QString TQXPieLegend::GetLabelText(int index, double total) const {
  const TQXPiePiece* piece = chart_.GetPiece(index);
  // A piece in error skips number formatting, so its stored value never appears as if it were a
  // result.
  if (!piece->Error().isEmpty()) return ErrorPieLabel(piece->Text());
  return FormatPieLabel(piece->Text(), labelFormat_, valueFormat_, chart_.NumberSettings(), total, piece->PieValue());
}

void TQXPieLegend::Measure(Bitmap32& bitmap) {
  largestWidth_ = -1;
  largestHeight_ = -1;
  int visible = 0;
  const double total = chart_.Total();
  for (int i = 0; i < chart_.PieceCount(); ++i) {
    if (!chart_.GetPiece(i)->Visible()) continue;
    ++visible;
    QString label = GetLabelText(i, total);
    // An empty label is measured as a blank so that its row still gets a line's height.
    if (label.isEmpty()) label = QStringLiteral(" ");
    const QSize size = ChartTextSize(bitmap, labelFont_.spec, label);
    largestWidth_ = std::max(largestWidth_, size.width());
    largestHeight_ = std::max(largestHeight_, size.height());
  }
  swatch_ = RoundPixels(ChartTextSize(bitmap, labelFont_.spec, QStringLiteral("M")).height() * 0.75);
  // The 8 covers the fixed gaps used in Draw: 2 before the swatch, 5 between swatch and text, and
  // 1 extra in the text rectangle.
  width_ = swatch_ + largestWidth_ + 8 + 2 * labelSpacing_;
  // Three rows 12 high with spacing 5 give 4 * 5 + 3 * 12 + 5 = 61.
  height_ = std::max(0, (visible + 1) * labelSpacing_) + visible * largestHeight_ + labelSpacing_;
}

QRect TQXPieLegend::Draw(Bitmap32& bitmap) {
  if (!visible_) return {};
  const PixelRect& p = chart_.PlotRect();
  int x = 0, y = 0;
  // Side legends line up with the top of the plot; those above or below are centred on it. The
  // offsets must match the room that AdjustPlotRect reserves.
  switch (legendAlign_) {
    case lpLeft:
      x = p.Left - legendSpacing_ - width_;
      y = p.Top;
      break;
    case lpRight:
      x = p.Right + legendSpacing_;
      y = p.Top;
      break;
    case lpTop:
      x = (p.Left + p.Right - width_) / 2;
      y = p.Top - height_ - legendSpacing_;
      // The outer edge of the box is passed on before the base class draws the title.
      chart_.UpdateTitleEdge(y);
      break;
    case lpBottom:
      x = (p.Left + p.Right - width_) / 2;
      y = p.Bottom + legendSpacing_;
      chart_.UpdateTitleEdge(y + height_);
      break;
  }
  FillFramedRect(bitmap, x, y, x + width_, y + height_, chart_.PlotColor(), chart_.AxisX().Color());
  int rowTop = y + labelSpacing_;
  const int swatchLeft = x + labelSpacing_ + 2;
  const FontSpec saved = bitmap.Font;
  bitmap.Font = labelFont_.spec;
  // Found once for all rows, as each call to Total walks every piece.
  const double total = chart_.Total();
  for (int i = 0; i < chart_.PieceCount(); ++i) {
    const TQXPiePiece* piece = chart_.GetPiece(i);
    if (!piece->Visible()) continue;
    FillFramedRect(bitmap, swatchLeft, rowTop + 2, swatchLeft + swatch_, rowTop + 2 + swatch_, piece->Color(),
               piece->OutlineColor());
    // The minimum of 1 keeps the text rectangle from being empty when the measured sizes are 0 or
    // less.
    QRect rect(swatchLeft + swatch_ + 5, rowTop, std::max(1, largestWidth_ + 1), std::max(1, largestHeight_));
    GRDrawText(bitmap, GetLabelText(i, total), kChartTextAlias, 0, rect, Color32FromColor(static_cast<rtl::Color>(labelFont_.color)));
    rowTop += largestHeight_ + labelSpacing_;
  }
  bitmap.Font = saved;
  return QRect(x, y, width_, height_);
}

// --- chart

TQXPieChart::TQXPieChart(QWidget* parent) : TQXXYGraph(parent), legend_(*this) {
  IsotropicTopAlign = true;
  SetMargins(5, 5, 5, 5);
  for (TQXGraphAxis* axis : {&AxisX(), &AxisY()}) {
    axis->SetLocation(aoZero);
    // A range of -1 to 1 makes the radius one axis unit; PieCentre and PieRadius depend on it, and
    // isotropic scaling keeps the circle round.
    axis->SetRange(-1, 1);
    axis->SetTickSpacing(1);
    axis->SetLabelSpacing(1);
    axis->SetVisible(false);
  }
  SetClipFunctions(false);
  SetIsotropic(true);
  SetShowGrid(false);
  SetTitlePosition(tpTop);
}

TQXPieChart::~TQXPieChart() {
  // Set before the deletions so that PieceRemoved does not call Changed on a chart being torn
  // down.
  destroying_ = true;
  while (!pieces_.empty()) delete pieces_.back();
}

void TQXPieChart::PieceAdded(TQXPiePiece* piece) {
  pieces_.push_back(piece);
  Changed();
}

void TQXPieChart::PieceRemoved(TQXPiePiece* piece) {
  std::erase(pieces_, piece);
  if (!destroying_) Changed();
}

int TQXPieChart::VisibleCount() const {
  return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](auto* p) { return p->Visible(); }));
}

double TQXPieChart::Total() const {
  double total = 0;
  // Hidden pieces are left out, so the visible ones share the whole circle among themselves.
  for (const TQXPiePiece* piece : pieces_)
    if (piece->Visible()) total += piece->PieValue();
  return total;
}

QString TQXPieChart::Errors() const {
  QStringList errors;
  for (const TQXPiePiece* piece : pieces_)
    if (piece->Visible() && !piece->Error().isEmpty()) errors << piece->Error();
  return errors.join(u'\n');
}

void TQXPieChart::SetPieSize(int value) {
  if (pieSize_ == value) return;
  pieSize_ = value;
  Changed();
}

TPieNumberSettings TQXPieChart::NumberSettings() const {
  return {CurrencyType(), SIComma(), SICommaChar(), SICommaDecimal()};
}

void TQXPieChart::ClearAll() {
  TQXXYGraph::ClearAll();
  while (!pieces_.empty()) delete pieces_.back();
}

std::vector<TQXPieSlice> TQXPieChart::Slices() const {
  std::vector<TQXPieSlice> slices;
  const double total = Total();
  // The negated test also catches NaN, which fails every comparison; infinity passes it and needs
  // the second check.
  if (!(total > 0) || !std::isfinite(total)) return slices;
  const bool single = VisibleCount() == 1;
  double angle = 0;
  for (int i = 0; i < PieceCount(); ++i) {
    const TQXPiePiece* piece = pieces_[static_cast<size_t>(i)];
    if (!piece->Visible()) continue;
    // A fixed 360 avoids rounding in the division, so DrawSlice recognises the full circle.
    if (single) {
      slices.push_back({i, angle, 360});
      continue;
    }
    // Values 1 and 3 total 4: the first slice sweeps 90 degrees from 0, the second 270 from 90.
    const double sweep = piece->PieValue() * 360 / total;
    slices.push_back({i, angle, sweep});
    angle += sweep;
  }
  return slices;
}

QPoint TQXPieChart::PieCentre() const { return {AxisX().ValueToPixel(0), AxisY().ValueToPixel(0)}; }

// The pixel length of one unit on the X axis.
int TQXPieChart::PieRadius() const { return AxisX().ValueToPixel(1) - AxisX().ValueToPixel(0); }

void TQXPieChart::AdjustPlotRect(Bitmap32& bitmap, PixelRect& rect) {
  if (!legend_.Visible()) return;
  // Must come before the switch, which reads the width and height it stores.
  legend_.Measure(bitmap);
  switch (legend_.LegendAlign()) {
    // A legend 80 wide with spacing 10 and margin 5 moves the left edge by 95; Draw then sets the
    // box 90 left of the plot, leaving the margin outside it.
    case lpLeft: rect.Left += legend_.Width() + legend_.LegendSpacing() + MarginLeft(); break;
    case lpRight: rect.Right -= legend_.Width() + legend_.LegendSpacing() + MarginRight(); break;
    case lpTop: rect.Top += legend_.Height() + legend_.LegendSpacing() + MarginTop(); break;
    case lpBottom: rect.Bottom -= legend_.Height() + legend_.LegendSpacing() + MarginBottom(); break;
  }
}

void TQXPieChart::DrawTitle(Bitmap32& bitmap) {
  // The legend goes first because, above or below the pie, it updates the title edge.
  legendRect_ = legend_.Draw(bitmap);
  TQXXYGraph::DrawTitle(bitmap);
}

// Left empty so that no plot rectangle is painted behind the pie.
void TQXPieChart::DrawPlotBackground(Bitmap32&) {}

void TQXPieChart::DrawExtras(Bitmap32& bitmap) {
  const QPoint centre = PieCentre();
  const FixedPoint c = FixedPointOfInt(centre.x(), centre.y());
  const Fixed r = FixedFromInt(PieRadius());
  const std::vector<TQXPieSlice> slices = Slices();
  if (slices.empty()) {
    // With nothing to share out, a chartless piece draws a full circle in the default white with a
    // black outline.
    TQXPiePiece empty(nullptr);
    empty.DrawSlice(bitmap, c, r, 0, 360);
    return;
  }
  for (const TQXPieSlice& slice : slices)
    pieces_[static_cast<size_t>(slice.Piece)]->DrawSlice(bitmap, c, r, slice.Start, slice.Start + slice.Sweep);
}

bool TQXPieChart::CanAutoSize(int& width, int& height) {
  Bitmap32 scratch(1, 1);
  scratch.Font = GraphFont();
  const PixelRect p = LayoutPlotRect(scratch, PixelRect{0, 0, kPieLayoutSide, kPieLayoutSide});
  // If the plot keeps 4895 of the 5000 pixels, the margin is 105, and a pie of 60 asks for a width
  // of 165.
  const int horizontalMargin = kPieLayoutSide - p.Width();
  const int verticalMargin = kPieLayoutSide - p.Height();
  width = pieSize_ + horizontalMargin;
  height = pieSize_ + verticalMargin;
  // A legend can be longer than the pie along the side it stands on, so that dimension grows to
  // fit it.
  if (legend_.Visible()) {
    if (legend_.LegendAlign() == lpLeft || legend_.LegendAlign() == lpRight)
      height = std::max(height, legend_.Height() + verticalMargin);
    else
      width = std::max(width, legend_.Width() + horizontalMargin);
  }
  // The title's width on one line (it wraps only where the control is narrower).
  if (!Title().isEmpty())
    width = std::max(width, ChartTextSize(scratch, TitleFont().spec, Title()).width() + MarginLeft() + MarginRight());
  return true;
}

void TQXPieChart::ApplyAutoSize() {
  // The title wraps at the control's width: a second pass measures it at the new width.
  for (int pass = 0; pass < 2; ++pass) {
    int width = this->width(), height = this->height();
    if (!CanAutoSize(width, height)) return;
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    // Ends the loop once the size has settled, so an unchanged control is neither resized nor
    // repainted.
    if (width == this->width() && height == this->height()) return;
    resize(width, height);
    Changed();
  }
}

}  // namespace krv
