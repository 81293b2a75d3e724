/*
 * Maps values to pixels for one graph axis, chooses its ticks and labels, and draws grid, line,
 * marks, arrowheads and title. The scale follows the value range, the axis type and the pixel
 * range, and the tick list is built on first need and then shared by measuring, grid and axis
 * drawing. While drawing, each axis reports to the graph how far its marks and labels reach.
 * Titles placed beyond the labels read those limits back, so the axes have to be drawn before
 * their titles. LinePos, the pixel of the axis line, is only read here and must be set beforehand.
 */
#include "graph/graph_axis.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "core/numeric_routines.h"
#include "graph/gr_primitives.h"
#include "graph/graph_control.h"
#include "graph/graph_text.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

// Arrows: a line this long beyond the plot edge, then a head whose tip lies kArrowTip
// beyond the edge, its back corners kArrowBack behind the tip and its notch kArrowNotch.
constexpr int kArrowLine = 12;
constexpr int kArrowTip = 15;
constexpr int kArrowBack = 9;
constexpr int kArrowNotch = 6;
// The least room between two neighbouring tick labels: across on the X axis, up and
// down on the Y axis.
constexpr int kLabelGapX = 4;
constexpr int kLabelGapY = 1;

template <class T>
bool store(T& field, const T& value) {
  // A NaN is not equal to itself, so setting NaN again counts as a change every time.
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

// --- tick list ----------------------------------------------------------------------

void TQXGraphTickList::AddTick(double value, const QString& labelText, int labelAlign, bool noGrid, int markKind) {
  // The mark kind goes in before the alignment, unlike in the parameter list; both are ints, so a
  // mix-up would still compile.
  ticks_.push_back(TQXGraphTick{value, labelText, markKind, labelAlign, noGrid});
}

// Mark kind 2 gets the major tick length and is the only kind that keeps its grid line when
// gridMajor_ is set.
void TQXGraphTickList::AddMajorTick(double value, const QString& labelText, int labelAlign) {
  AddTick(value, labelText, labelAlign, false, 2);
}

void TQXGraphTickList::AddMinorTick(double value) { AddTick(value, QString(), 2, false, 1); }

// Mark kind 0 has length 0 in MarkLength, so no mark is drawn, yet the tick still gets a grid line
// unless gridMajor_ is set.
void TQXGraphTickList::AddLabelOnly(double value, const QString& labelText, int labelAlign) {
  AddTick(value, labelText, labelAlign, false, 0);
}

// --- axis ---------------------------------------------------------------------------

TQXGraphAxis::TQXGraphAxis(TQXCustomGraph& graph, int orientation)
    : graph_(graph), orientation_(orientation), titleFont_(graph.GraphFont()), labelFont_(graph.GraphFont()) {}

TQXGraphAxis::~TQXGraphAxis() = default;

void TQXGraphAxis::Changed() { graph_.Changed(); }

// The kept lists must go as well: their key, TickPlace, holds no range, spacing, origin or format,
// so after a change to one of these a stale list would still match.
void TQXGraphAxis::DropTicks() {
  tickList_.reset();
  for (KeptTicks& kept : keptTicks_) kept.list.reset();
}

void TQXGraphAxis::DropTicksAndChanged() {
  DropTicks();
  Changed();
}

void TQXGraphAxis::SetMinimum(double value) {
  if (!store(minimum_, value)) return;
  UpdateScale();
  DropTicksAndChanged();
}

void TQXGraphAxis::SetMaximum(double value) {
  if (!store(maximum_, value)) return;
  UpdateScale();
  DropTicksAndChanged();
}

// Both bounds change before the scale is computed. Setting them one by one could pass through an
// empty range, such as 10 to 10 on the way from 0..10 to 10..20, and would tell the graph twice.
void TQXGraphAxis::SetRange(double minimum, double maximum) {
  if (minimum_ == minimum && maximum_ == maximum) return;
  minimum_ = minimum;
  maximum_ = maximum;
  UpdateScale();
  DropTicksAndChanged();
}

// The spacing decides which ticks exist but not where a value lies, so the lists are dropped and
// the scale stays.
void TQXGraphAxis::SetTickSpacing(double value) {
  if (store(tickSpacing_, value)) DropTicksAndChanged();
}
void TQXGraphAxis::SetValueFormat(const QString& value) {
  if (store(valueFormat_, value)) DropTicksAndChanged();
}
void TQXGraphAxis::SetOrigin(TQXGraphAxisOrigin value) {
  if (store(origin_, value)) DropTicksAndChanged();
}
void TQXGraphAxis::SetOriginValue(double value) {
  if (store(originValue_, value)) DropTicksAndChanged();
}
void TQXGraphAxis::SetLocation(TQXGraphAxisOrigin value) {
  if (store(location_, value)) DropTicksAndChanged();
}
void TQXGraphAxis::SetLocationValue(double value) {
  if (store(locationValue_, value)) DropTicksAndChanged();
}
void TQXGraphAxis::SetLabelSpacing(int value) {
  if (store(labelSpacing_, value)) DropTicksAndChanged();
}

void TQXGraphAxis::SetAxisType(TQXGraphAxisType value) {
  if (!store(axisType_, value)) return;
  UpdateScale();
  Changed();
}

// The colour is read when drawing and is not stored in the ticks, so the list can stay.
void TQXGraphAxis::SetColor(rtl::Color value) {
  if (store(color_, value)) Changed();
}
void TQXGraphAxis::SetShowMaxArrow(bool value) {
  if (store(showMaxArrow_, value)) Changed();
}
void TQXGraphAxis::SetShowMinArrow(bool value) {
  if (store(showMinArrow_, value)) Changed();
}
void TQXGraphAxis::SetTitle(const QString& value) {
  if (store(title_, value)) Changed();
}
void TQXGraphAxis::SetTitleFont(const FontSpec& value) {
  if (store(titleFont_, value)) Changed();
}
void TQXGraphAxis::SetLabelFont(const FontSpec& value) {
  if (store(labelFont_, value)) Changed();
}
void TQXGraphAxis::SetTextAlias(int value) {
  if (store(textAlias_, value)) Changed();
}
void TQXGraphAxis::SetShowGrid(bool value) {
  if (store(showGrid_, value)) Changed();
}
void TQXGraphAxis::SetGridMajor(bool value) {
  if (store(gridMajor_, value)) Changed();
}
void TQXGraphAxis::SetTickStyle(TQXGraphTickStyle value) {
  if (store(tickStyle_, value)) Changed();
}
void TQXGraphAxis::SetVisible(bool value) {
  if (store(visible_, value)) Changed();
}
void TQXGraphAxis::SetAltTitlePos(bool value) {
  if (store(altTitlePos_, value)) Changed();
}

// Does not call Changed, unlike the property setters. The old list is put aside rather than thrown
// away, so that a return to an earlier pixel range can pick it up again in BuildTickList.
void TQXGraphAxis::SetPixelRange(int pixelMin, int pixelMax) {
  if (pixelMin_ == pixelMin && pixelMax_ == pixelMax) return;
  pixelMin_ = pixelMin;
  pixelMax_ = pixelMax;
  // The list is filed under tickPlace_, the place it was built for, because pixelMin_ and
  // pixelMax_ already hold the new range. The newer kept list moves to slot 1 first, which
  // discards the oldest.
  if (tickList_ && ticksKeepable()) {
    keptTicks_[1] = std::move(keptTicks_[0]);
    keptTicks_[0] = {std::move(tickList_), customTickCount_, tickPlace_};
  }
  tickList_.reset();
  UpdateScale();
}

// --- mapping ------------------------------------------------------------------------

// Log axes measure in decades from log10 Minimum, in the scale and in the mapping alike.
void TQXGraphAxis::UpdateScale() {
  // Scale is pixels per unit, or per decade on a log axis. Values 0..10 on pixels 300..100 give
  // -200 / 10 = -20, so larger values lie higher up. The 1 remains for an empty pixel range.
  scale_ = 1;
  if (pixelMax_ == pixelMin_) return;
  const double span = AxisValue(maximum_) - AxisValue(minimum_);
  const double scale = (pixelMax_ - pixelMin_) / span;
  // An empty value range gives an infinite or NaN scale and an infinite one gives 0. PixelToValue
  // and PixelsToLength divide by scale_, so neither may be stored.
  if (std::isfinite(scale) && scale != 0) scale_ = scale;
}

int TQXGraphAxis::ValueToPixel(double v) const { return static_cast<int>(rtl::RoundHalfEven(ValueToPixelF(v))); }

Fixed TQXGraphAxis::ValueToFixed(double v) const { return FixedFromFloat(ValueToPixelF(v)); }

// With pixelMin_ 300, scale -20 and minimum 0, pixel 250 gives -50 / -20 = 2.5. On a log axis this
// is an exponent and is raised to a value; a result too large for a double becomes 0.
double TQXGraphAxis::PixelToValue(double p) const {
  double v = (p - pixelMin_) / scale_ + AxisValue(minimum_);
  if (axisType_ == TQXGraphAxisType::Log) v = std::pow(10.0, v);
  return std::isfinite(v) ? v : 0;
}

// A Fixed counts 65536 units per pixel, so 98304 stands for pixel 1.5.
double TQXGraphAxis::FixedToValue(Fixed f) const { return PixelToValue(f / 65536.0); }

// On a log axis the result is a factor, not a difference: at 50 pixels per decade, 100 pixels give
// 10^2 = 100. On a linear axis with a negative scale the length comes out negative.
double TQXGraphAxis::PixelsToLength(double n) const {
  double length = n / scale_;
  if (axisType_ == TQXGraphAxisType::Log) length = std::pow(10.0, length);
  return std::isfinite(length) ? length : 0;
}

const TQXGraphAxis& TQXGraphAxis::OtherAxis() const { return IsXAxis() ? graph_.AxisY() : graph_.AxisX(); }

// The result is a value on the other axis, the one at which this axis' line crosses it.
// CrossingPixel therefore converts it with the other axis' scale.
double TQXGraphAxis::CrossingValue() const {
  const TQXGraphAxis& other = OtherAxis();
  switch (location_) {
    case aoMinimum: return other.Minimum();
    case aoMaximum: return other.Maximum();
    case aoCustom: return locationValue_;
    case aoZero: break;
  }
  return 0;
}

int TQXGraphAxis::CrossingPixel() const { return OtherAxis().ValueToPixel(CrossingValue()); }

// --- ticks --------------------------------------------------------------------------

QString TQXGraphAxis::FormatValue(double v) const {
  const int paint = graph_.PaintInProgress();
  PaintLabels& kept = paintLabels_;
  // Texts are kept for one paint and one format only. Outside a paint (number 0) the store is
  // emptied on each call and nothing is added, so each call formats anew.
  if (paint == 0 || kept.paint != paint || kept.format != valueFormat_) kept = {paint, valueFormat_, {}};
  if (paint != 0) {
    // Comparing bits instead of values keeps -0 apart from 0, which may format differently, and
    // lets a NaN find its own text again.
    for (const auto& [value, text] : kept.texts)
      if (std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(v)) return text;
  }
  QString text = graph_.OnFormatNumber ? graph_.OnFormatNumber(graph_, v, valueFormat_) : rtl::FormatFloat(valueFormat_, v);
  if (paint != 0) kept.texts.emplace_back(v, text);
  return text;
}

double TQXGraphAxis::TickBase() const {
  switch (origin_) {
    case aoMinimum: return minimum_;
    case aoMaximum: return maximum_;
    case aoCustom: return originValue_;
    case aoZero: break;
  }
  return 0;
}

// Tells whether a tick on the other axis' line is to be left out, and gives that line's pixel.
// With plot rows 10 to 210 an X axis qualifies for LinePos 12 to 208. A Y axis also qualifies at
// or left of the plot's left edge if the other axis has a minimum arrow. With a hidden other axis
// `pixel` stays unset, so test the result first.
bool TQXGraphAxis::CrossingSuppressed(int& pixel) const {
  const PixelRect& plot = graph_.PlotRect();
  const TQXGraphAxis& other = OtherAxis();
  if (!other.Visible()) return false;
  pixel = other.LinePos;
  if (IsXAxis()) return plot.Top + 1 < LinePos && LinePos < plot.Bottom - 1;
  return (plot.Left < LinePos && LinePos < plot.Right) || (LinePos <= plot.Left && other.ShowMinArrow());
}

void TQXGraphAxis::AddRegularTicks(TQXGraphTickList& list, bool& tooDense) {
  const double base = TickBase();
  // Ticks are whole multiples k of the spacing, counted from the base. Range 0.5..10 with spacing
  // 2 and base 0 gives k = 1 to 5, the values 2 to 10. The FloatPrecision margin keeps a tick at a
  // bound that misses its multiple through rounding.
  const double first = std::ceil((minimum_ - FloatPrecision(minimum_) - base) / tickSpacing_);
  const double last = std::floor((maximum_ + FloatPrecision(maximum_) - base) / tickSpacing_);
  // Compared as doubles: a tiny spacing or a NaN range gives counts no integer holds.
  if (!std::isfinite(first) || !std::isfinite(last) || std::fabs(first - last) >= graph_.PlotRect().Width()) {
    // The limit is the plot's width for the Y axis too. At width 300, the range 0..1000 with
    // spacing 1 is refused, and BuildTickList labels the two ends instead.
    tooDense = true;
    return;
  }
  int skipPixel = 0;
  const bool suppress = CrossingSuppressed(skipPixel);
  // Only every labelEvery-th k gets text. With label spacing 5 and stride 2, k = 0 and 10 are
  // labelled, while k = 5 gets a major mark without text.
  const double labelEvery = labelSpacing_ > 0 ? labelSpacing_ * LabelStride(first, last, base) : 0;
  // The test above bounds the difference, so it fits an int. A range between two multiples, such
  // as 0.5..1.5 with spacing 2, has first 1 and last 0 and so no ticks.
  const int count = static_cast<int>(last - first) + 1;
  for (int i = 0; i < count; ++i) {
    const double k = first + i;
    // Each value is computed from k rather than by adding the spacing repeatedly, so rounding
    // errors do not pile up along the axis.
    const double v = k * tickSpacing_ + base;
    if (suppress && ValueToPixel(v) == skipPixel) continue;
    // The sign test comes first, so a label spacing of 0 never reaches fmod and makes every tick
    // minor.
    if (labelSpacing_ <= 0 || std::fmod(k, labelSpacing_) != 0)
      list.AddMinorTick(v);
    else
      list.AddMajorTick(v, std::fmod(k, labelEvery) == 0 ? FormatValue(v) : QString(), 2);
  }
}

// Finds how many label steps must lie between two texts so that the largest still fits. With
// labels 30 pixels apart and the widest 41 wide, 45 / 30 rounds up to 2, so every second one is
// shown. The result is counted from the base, not from the first visible label. A log axis has no
// constant step and keeps all its labels.
double TQXGraphAxis::LabelStride(double first, double last, double base) const {
  if (labelSpacing_ <= 0 || axisType_ == TQXGraphAxisType::Log) return 1;
  const double firstLabel = std::ceil(first / labelSpacing_) * labelSpacing_;
  const double step = std::fabs(ValueToPixelF((firstLabel + labelSpacing_) * tickSpacing_ + base) -
                                ValueToPixelF(firstLabel * tickSpacing_ + base));
  // A step of 0 or NaN would spoil the division below.
  if (!(step > 0) || !std::isfinite(step)) return 1;
  Bitmap32 scratch;  // measures only: no pixels
  int extent = 0;
  for (double k = firstLabel; k <= last; k += labelSpacing_) {
    const QSize size = GraphTextSize(scratch, labelFont_, FormatValue(k * tickSpacing_ + base), textAlias_);
    extent = std::max(extent, IsXAxis() ? size.width() + kLabelGapX : size.height() + kLabelGapY);
  }
  return std::max(1.0, std::ceil(extent / step));
}

// Holds the inputs of AddRegularTicks and LabelStride that can change without DropTicks being
// called. A new input to either must be added here or drop the lists when it changes, or else an
// outdated list is reused.
TQXGraphAxis::TickPlace TQXGraphAxis::currentTickPlace() const {
  const TQXGraphAxis& other = OtherAxis();
  return {pixelMin_,     pixelMax_,          LinePos,    other.LinePos, other.Visible(),
          other.ShowMinArrow(), graph_.PlotRect(), labelFont_, textAlias_,    axisType_};
}

// A handler may answer differently each time, so lists made with one are not kept for another
// pixel range.
bool TQXGraphAxis::ticksKeepable() const { return !OnBuildTickList && !graph_.OnFormatNumber; }

void TQXGraphAxis::BuildTickList() {
  if (tickList_) return;
  const TickPlace place = currentTickPlace();
  if (ticksKeepable())
    for (KeptTicks& kept : keptTicks_)
      if (kept.list && kept.place == place) {
        // Moving the list out leaves the slot empty, and the test on kept.list then passes over
        // it.
        tickList_ = std::move(kept.list);
        customTickCount_ = kept.customCount;
        tickPlace_ = place;
        return;
      }
  tickPlace_ = place;
  auto list = std::make_unique<TQXGraphTickList>();
  bool processDefault = true;
  if (OnBuildTickList) {
    // With a handler attached, the regular ticks are added only if it sets processDefault to true.
    processDefault = false;
    OnBuildTickList(*this, *list, processDefault);
  }
  // Counted before the default ticks are added, so an index below customTickCount_ means a tick
  // from the handler. Draw relies on this order.
  customTickCount_ = list->Count();
  if (processDefault) {
    bool tooDense = false;
    // A spacing of 0, below 0 or NaN yields no regular ticks and is kept away from the division in
    // AddRegularTicks.
    if (tickSpacing_ > 0) AddRegularTicks(*list, tooDense);
    // A negative label spacing makes all regular ticks minor and labels just the two ends; -2
    // labels the tick base as well.
    if (tooDense || labelSpacing_ < 0) {
      list->AddMajorTick(minimum_, FormatValue(minimum_), 2);
      list->AddMajorTick(maximum_, FormatValue(maximum_), 2);
      if (labelSpacing_ == -2) list->AddMajorTick(TickBase(), FormatValue(TickBase()), 2);
    }
  }
  tickList_ = std::move(list);
}

// Does not tell the graph. The next use builds the list again, which also asks the handler again.
void TQXGraphAxis::ClearTickList() { DropTicks(); }

// --- drawing ------------------------------------------------------------------------

namespace {

// Takes the ends in either order, since a vertical axis may run from a larger pixel to a smaller
// one.
bool between(int p, int a, int b) { return std::min(a, b) <= p && p <= std::max(a, b); }

// A filled head whose tip lies at (tipX, tipY), pointing along (dx, dy), a unit step of
// one axis direction.
void drawArrowHead(Bitmap32& bitmap, int tipX, int tipY, int dx, int dy, Color32 color) {
  // Back corners 3 pixels to one side and 4 to the other centre the head on its row.
  auto at = [&](int back, int side) { return FixedPointOfInt(tipX - dx * back + dy * side, tipY - dy * back + dx * side); };
  // For a tip at (100, 50) pointing right, the corners are (100, 50), (91, 47), (94, 50) and (91,
  // 54).
  const FixedPoints head{at(0, 0), at(kArrowBack, -3), at(kArrowNotch, 0), at(kArrowBack, 4)};
  GRPolygonDraw(bitmap, head, color, fmAlternate, true, 5);
}

}  // namespace

// The sign gives the side: positive is down from an X axis and left of a Y axis. A location at the
// maximum and the inverted style each flip it, so together they cancel out.
int TQXGraphAxis::MarkLength(const TQXGraphTick& tick) const {
  int length = tick.MarkKind == 1 ? graph_.MinorTickLength() : tick.MarkKind == 2 ? graph_.MajorTickLength() : 0;
  if (location_ == aoMaximum) length = -length;
  if (tickStyle_ == tkInverted) length = -length;
  return length;
}

// Does not look at visible_, so a hidden axis can still show its grid. Lines on the plot's edges
// are drawn too.
void TQXGraphAxis::DrawGrid(Bitmap32& bitmap, rtl::Color gridColor) {
  if (!showGrid_) return;
  BuildTickList();
  const PixelRect& plot = graph_.PlotRect();
  const Color32 color = Color32FromColor(gridColor);
  for (const TQXGraphTick& tick : *tickList_) {
    if (tick.NoGrid || (gridMajor_ && tick.MarkKind != 2)) continue;
    const int p = ValueToPixel(tick.Value);
    if (IsXAxis()) {
      if (plot.Left <= p && p <= plot.Right) DrawPixelLine(bitmap, p, plot.Top, p, plot.Bottom, color);
    } else if (plot.Top <= p && p <= plot.Bottom) {
      DrawPixelLine(bitmap, plot.Left, p, plot.Right, p, color);
    }
  }
}

void TQXGraphAxis::Draw(Bitmap32& bitmap) {
  if (!visible_) return;
  const PixelRect& plot = graph_.PlotRect();
  // Has to come before the UpdateTitleEdge calls below, which move the edge on from this start.
  if (IsXAxis()) graph_.SetTitleEdge(graph_.TitlePosition() == tpTop ? plot.Top : plot.Bottom);
  BuildTickList();
  const Color32 color = Color32FromColor(color_);
  if (IsXAxis()) {
    DrawPixelLine(bitmap, pixelMin_, LinePos, pixelMax_, LinePos, color);
    graph_.UpdateTitleEdge(LinePos);
  } else {
    DrawPixelLine(bitmap, LinePos, pixelMin_, LinePos, pixelMax_, color);
  }
  customLabels_.clear();
  // The handler's ticks come first in the list, so all their label boxes are recorded before the
  // first default label is tested against them.
  for (int i = 0; i < tickList_->Count(); ++i) {
    const TQXGraphTick& tick = (*tickList_)[i];
    const int p = ValueToPixel(tick.Value);
    if (!between(p, pixelMin_, pixelMax_)) continue;
    if (IsXAxis())
      DrawXTick(bitmap, tick, p, i < customTickCount_);
    else
      DrawYTick(bitmap, tick, p, i < customTickCount_);
  }
  DrawArrows(bitmap);
}

// Custom labels are always accepted, even over one another, and their boxes are recorded. A
// default label gives way to any of them, but default labels are not compared with each other
// here.
bool TQXGraphAxis::LabelFits(Bitmap32& bitmap, const PixelRect& box, bool custom) {
  if (custom) {
    customLabels_.push_back(box);
    return true;
  }
  if (customLabels_.empty()) return true;
  // Along the axis the labels keep a blank's width apart.
  const int blank = GraphTextSize(bitmap, labelFont_, QStringLiteral("0 0"), textAlias_).width() -
                    GraphTextSize(bitmap, labelFont_, QStringLiteral("00"), textAlias_).width();
  const int gapX = IsXAxis() ? blank : 0;
  const int gapY = IsXAxis() ? 0 : blank;
  return std::none_of(customLabels_.begin(), customLabels_.end(), [&](const PixelRect& other) {
    // The comparisons are strict: with a gap of 4, a label ending at 100 fits beside a box
    // starting at 104 but not at 103.
    return box.Left < other.Right + gapX && other.Left < box.Right + gapX && box.Top < other.Bottom + gapY &&
           other.Top < box.Bottom + gapY;
  });
}

void TQXGraphAxis::DrawXTick(Bitmap32& bitmap, const TQXGraphTick& tick, int pixel, bool custom) {
  const Color32 color = Color32FromColor(color_);
  const int length = MarkLength(tick);
  const int offset = length < 0 ? length - TickLabelMargin : length + TickLabelMargin;
  if (length != 0) {
    // HideTicks hides only the mark; its room is still reported to the graph below.
    if (!HideTicks)
      DrawPixelLine(bitmap, pixel, tickStyle_ == tkFull ? LinePos - length : LinePos, pixel, LinePos + length, color);
    graph_.UpdateTitleEdge(LinePos + offset);
    graph_.UpdateLowestDrawnY(LinePos + offset);
  }
  if (tick.LabelText.isEmpty() || HideLabels) return;
  const QSize size = GraphTextSize(bitmap, labelFont_, tick.LabelText, textAlias_);
  int y = LinePos + std::abs(offset);
  if (location_ == aoMaximum) y -= size.height();
  // Alignment 0 starts the label at the tick, 1 ends it there and 2 centres it.
  int x = pixel;
  if (tick.LabelAlign == 1) x = pixel - size.width();
  if (tick.LabelAlign == 2) x = pixel - size.width() / 2;
  // Returning before the updates below means that a label left out takes up no room.
  if (!LabelFits(bitmap, {x, y, x + size.width(), y + size.height()}, custom)) return;
  GraphTextOut(bitmap, labelFont_, x, y, tick.LabelText, textAlias_, color);
  graph_.UpdateTitleEdge(y);
  graph_.UpdateTitleEdge(y + size.height());
  graph_.UpdateLowestDrawnY(y + size.height());
  graph_.UpdateLeftmostDrawnX(x - TitleGap);
}

void TQXGraphAxis::DrawYTick(Bitmap32& bitmap, const TQXGraphTick& tick, int pixel, bool custom) {
  const Color32 color = Color32FromColor(color_);
  const int length = MarkLength(tick);
  const int offset = length < 0 ? length - TickLabelMargin : length + TickLabelMargin;
  if (length != 0) {
    if (!HideTicks)
      DrawPixelLine(bitmap, tickStyle_ == tkFull ? LinePos + length : LinePos, pixel, LinePos - length, pixel, color);
    const int anchor = tickStyle_ == tkFull ? LinePos - offset : LinePos;
    graph_.UpdateLeftmostDrawnX(anchor - TitleGap);
  }
  if (tick.LabelText.isEmpty() || HideLabels) return;
  const QSize size = GraphTextSize(bitmap, labelFont_, tick.LabelText, textAlias_);
  // With LinePos 200, length 5 and margin 3 the label ends at 192. On an axis at the maximum the
  // length is -5, so the label starts at 208 + 2 = 210.
  int x = LinePos - offset;
  x += location_ == aoMaximum ? 2 : -size.width();
  // Rows grow downwards: alignment 2 centres the label on the tick, 1 puts it below and 0 above.
  int y = pixel - size.height() / 2;
  if (tick.LabelAlign == 1) y = pixel;
  if (tick.LabelAlign == 0) y = pixel - size.height();
  if (!LabelFits(bitmap, {x, y, x + size.width(), y + size.height()}, custom)) return;
  GraphTextOut(bitmap, labelFont_, x, y, tick.LabelText, textAlias_, color);
  graph_.UpdateTitleEdge(y);
  graph_.UpdateTitleEdge(y + size.height());
  graph_.UpdateLowestDrawnY(y + size.height());
  graph_.UpdateLeftmostDrawnX(x - TitleGap);
}

void TQXGraphAxis::DrawArrows(Bitmap32& bitmap) {
  const PixelRect& plot = graph_.PlotRect();
  const Color32 color = Color32FromColor(color_);
  if (IsXAxis()) {
    if (showMaxArrow_) {
      DrawPixelLine(bitmap, plot.Right, LinePos, plot.Right + kArrowLine, LinePos, color);
      drawArrowHead(bitmap, plot.Right + kArrowTip, LinePos, 1, 0, color);
    }
    if (showMinArrow_) {
      DrawPixelLine(bitmap, plot.Left, LinePos, plot.Left - kArrowLine, LinePos, color);
      drawArrowHead(bitmap, plot.Left - kArrowTip, LinePos, -1, 0, color);
      // Keeps an upright Y title, which DrawTitle places at LeftmostDrawnX, clear of the arrow.
      graph_.UpdateLeftmostDrawnX(plot.Left - kArrowTip - TitleGap);
    }
    return;
  }
  if (showMaxArrow_) {
    DrawPixelLine(bitmap, LinePos, plot.Top, LinePos, plot.Top - kArrowLine, color);
    drawArrowHead(bitmap, LinePos, plot.Top - kArrowTip, 0, -1, color);
    graph_.UpdateTitleEdge(plot.Top - kArrowTip);
  }
  if (showMinArrow_) {
    DrawPixelLine(bitmap, LinePos, plot.Bottom, LinePos, plot.Bottom + kArrowLine, color);
    drawArrowHead(bitmap, LinePos, plot.Bottom + kArrowTip, 0, 1, color);
  }
}

// True only for the main Y axis when the second one shows a title. DrawTitle then moves the main
// title one line up, and MeasureExtents reserves that line.
bool TQXGraphAxis::AltAxisHasTitle() const {
  const TQXGraphAxis& alt = graph_.AltYAxis();
  return this == &graph_.AxisY() && alt.Visible() && !alt.Title().isEmpty();
}

void TQXGraphAxis::DrawTitle(Bitmap32& bitmap) {
  if (title_.isEmpty() || !visible_) return;
  const PixelRect& plot = graph_.PlotRect();
  const Color32 color = Color32FromColor(color_);
  const QSize size = GraphTextSize(bitmap, titleFont_, title_, textAlias_);
  if (IsXAxis()) {
    if (altTitlePos_) {
      // The lowest row is known only once the marks and labels have been drawn.
      const int y = graph_.LowestDrawnY();
      GraphTextOut(bitmap, titleFont_, plot.Left + (plot.Width() - size.width()) / 2, y, title_, textAlias_, color);
      graph_.UpdateTitleEdge(y + size.height());
    } else {
      GraphTextOut(bitmap, titleFont_, plot.Right + TitleGap, LinePos - size.height() - TitleGap, title_, textAlias_,
                   color);
    }
    return;
  }
  if (altTitlePos_) {
    // Reading upwards: the baseline runs up from the bottom end, the glyphs to its left.
    bitmap.Font = titleFont_;
    // The text starts at the bottom, half its width below the middle. For pixels 300 to 100 and
    // width 80 the start is 240 and the end 160, centred on 200.
    const int baselineY = (pixelMax_ + pixelMin_ + size.width()) / 2;
    GRDrawTransformedText(bitmap, titleFont_, FixedFromInt(graph_.LeftmostDrawnX()), GRRotationMatrix(M_PI / 2), 5,
                          color, title_, FixedFromInt(baselineY));
    return;
  }
  int y = plot.Top - size.height() - TitleGap;
  if (AltAxisHasTitle()) y -= size.height();
  const int x = location_ == aoMaximum ? LinePos - TitleGap - size.width() : LinePos + TitleGap;
  GraphTextOut(bitmap, titleFont_, x, y, title_, textAlias_, color);
  graph_.UpdateTitleEdge(y);
  graph_.UpdateTitleEdge(y + size.height());
}

// Returns the pixels needed beyond the plot on each side, as amounts rather than coordinates. It
// uses the current pixel range and LinePos, so set both first; it draws nothing and leaves the
// graph's title edge and drawn limits alone.
PixelRect TQXGraphAxis::MeasureExtents(Bitmap32& bitmap) {
  PixelRect extents;
  if (!visible_) return extents;
  BuildTickList();
  const PixelRect& plot = graph_.PlotRect();
  const int minor = graph_.MinorTickLength();
  const int top = std::min(pixelMin_, pixelMax_);
  const int bottom = std::max(pixelMin_, pixelMax_);
  int widest = 0;
  int tallest = 0;
  for (const TQXGraphTick& tick : *tickList_) {
    const int p = ValueToPixel(tick.Value);
    if (!between(p, pixelMin_, pixelMax_)) continue;
    const QSize size =
        tick.LabelText.isEmpty() ? QSize(0, 0) : GraphTextSize(bitmap, labelFont_, tick.LabelText, textAlias_);
    const int w = size.width();
    const int h = size.height();
    const int mark = tick.MarkKind == 1 ? minor : tick.MarkKind == 2 ? graph_.MajorTickLength() : 0;
    if (IsXAxis()) {
      tallest = std::max(tallest, h + mark);
      // A label 20 wide that starts at pixel 195 of an axis ending at 200 needs 15 pixels on the
      // right.
      if (tick.LabelAlign == 0) extents.Right = std::max(extents.Right, p + w - pixelMax_);
      if (tick.LabelAlign == 1) extents.Left = std::max(extents.Left, pixelMin_ + w - p);
      if (tick.LabelAlign == 2) {
        extents.Right = std::max(extents.Right, p + w / 2 - pixelMax_);
        extents.Left = std::max(extents.Left, pixelMin_ + w / 2 - p);
      }
    } else {
      // The 2 matches the extra gap that DrawYTick leaves on an axis at the maximum.
      widest = std::max(widest, w + (location_ == aoMaximum ? 2 : 0) + mark);
      // The label's top and bottom against the axis' top and bottom pixel.
      int labelTop = p - h / 2;
      if (tick.LabelAlign == 0) labelTop = p - h;
      if (tick.LabelAlign == 1) labelTop = p;
      // With the axis top at 100, a centred label 14 high on that tick starts at 93 and needs 7
      // pixels above.
      extents.Top = std::max(extents.Top, top - labelTop);
      extents.Bottom = std::max(extents.Bottom, labelTop + h - bottom);
    }
  }
  if (IsXAxis()) {
    if (LinePos > plot.Top)
      extents.Bottom = std::max(0, LinePos + std::max(tallest, minor) - plot.Bottom);
    else
      extents.Top = std::max(tallest, minor);
    if (showMaxArrow_) extents.Right = std::max(extents.Right, kArrowTip);
    if (showMinArrow_) extents.Left = std::max(extents.Left, kArrowTip);
  } else {
    if (LinePos < plot.Right)
      extents.Left = std::max(minor, plot.Left + widest - LinePos);
    else
      extents.Right = std::max(minor, LinePos + widest - plot.Right);
    if (showMaxArrow_) extents.Top = std::max(extents.Top, kArrowTip);
    if (showMinArrow_) extents.Bottom = std::max(extents.Bottom, kArrowTip);
  }
  if (!title_.isEmpty()) {
    const QSize size = GraphTextSize(bitmap, titleFont_, title_, textAlias_);
    if (IsXAxis()) {
      if (!altTitlePos_) extents.Right = std::max(extents.Right, size.width() + TitleGap);
    } else {
      // A title on an axis at the maximum runs left from the line, so it needs no room on the
      // right.
      if (location_ != aoMaximum)
        extents.Right = std::max(extents.Right, LinePos + size.width() + TitleGap - plot.Right);
      extents.Top = std::max(extents.Top, size.height() + TitleGap + (AltAxisHasTitle() ? size.height() : 0));
    }
  }
  return extents;
}

}  // namespace krv
