/*
 * Holds the graph's settings, the lists its parts are filed in and the extents collected during a
 * paint, and turns percentages of the control into pixels. Parts enter through FilePart and leave
 * through UnfilePart; both, like a setter given a new value, end in Changed, which marks the
 * picture stale and asks Qt for a paint. The Update functions only widen a stored extent, so it
 * needs a fresh starting value before each paint.
 */
#include "graph/graph_control.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graph/free_parts.h"
#include "graph/graph_axis.h"
#include "graph/graph_part.h"
#include "graph/region_mask.h"
#include "platform/rtl/float_format.h"

namespace krv {

TQXGraphParts::TQXGraphParts(TQXCustomGraph& graph) : QObject(&graph), graph_(graph) {}

// The font is declared before the axes in the class, so it is ready when their constructors get
// *this; the tick lengths, grid colour and part lists are declared later and are not.
TQXCustomGraph::TQXCustomGraph(QWidget* parent)
    : QWidget(parent),
      axisX_(std::make_unique<TQXGraphAxis>(*this, 0)),
      axisY_(std::make_unique<TQXGraphAxis>(*this, 1)),
      altYAxis_(std::make_unique<TQXGraphAxis>(*this, 1)) {
  altYAxis_->SetVisible(false);
  altYAxis_->SetLocation(aoMaximum);
  altYAxis_->SetShowGrid(false);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

TQXCustomGraph::~TQXCustomGraph() {
  // Parts unfile themselves when freed: free them while the lists still exist.
  destroying_ = true;
  // Gathered into a vector first, because a freed part also leaves the children list being walked.
  std::vector<TQXGraphPart*> parts;
  for (QObject* child : partsOwner_->children())
    if (auto* part = dynamic_cast<TQXGraphPart*>(child)) parts.push_back(part);
  FreeParts(parts);
}

QObject* TQXCustomGraph::OwnerOfParts(QObject* owner) {
  auto* graph = qobject_cast<TQXCustomGraph*>(owner);
  return graph ? graph->partsOwner_ : owner;
}

void TQXCustomGraph::Changed() {
  NeedsRepaint = true;
  // Parts freed by the destructor still arrive here through UnfilePart, when no further paint may
  // be scheduled.
  if (!destroying_) update();
}

void TQXCustomGraph::SetMajorTickLength(int pixels) {
  if (majorTickLength_ == pixels) return;
  majorTickLength_ = pixels;
  Changed();
}

void TQXCustomGraph::SetMinorTickLength(int pixels) {
  if (minorTickLength_ == pixels) return;
  minorTickLength_ = pixels;
  Changed();
}

void TQXCustomGraph::SetGridColor(rtl::Color color) {
  if (gridColor_ == color) return;
  gridColor_ = color;
  Changed();
}

void TQXCustomGraph::SetTitlePosition(TQXGraphTitlePosition position) {
  if (titlePosition_ == position) return;
  titlePosition_ = position;
  Changed();
}

void TQXCustomGraph::SetCurrencyType(TQXEqCurrency currency) {
  if (currencyType_ == currency) return;
  currencyType_ = currency;
  Changed();
}

void TQXCustomGraph::SetSIComma(bool value) {
  if (siComma_ == value) return;
  siComma_ = value;
  Changed();
}

void TQXCustomGraph::SetSICommaChar(QChar c) {
  if (siCommaChar_ == c) return;
  siCommaChar_ = c;
  Changed();
}

void TQXCustomGraph::SetSICommaDecimal(bool value) {
  if (siCommaDecimal_ == value) return;
  siCommaDecimal_ = value;
  Changed();
}

void TQXCustomGraph::UpdateTitleEdge(int y) {
  // With tpBottom an edge of 200 given 190 and then 210 ends at 210; with tpTop it ends at 190.
  // Changed is not called, since doing so while drawing would schedule paint after paint.
  titleEdge_ = titlePosition_ == tpBottom ? std::max(titleEdge_, y) : std::min(titleEdge_, y);
}

void TQXCustomGraph::UpdateLowestDrawnY(int y) { lowestDrawnY_ = std::max(lowestDrawnY_, y); }

void TQXCustomGraph::UpdateLeftmostDrawnX(int x) { leftmostDrawnX_ = std::min(leftmostDrawnX_, x); }

double TQXCustomGraph::PercentToPixelXF(double x) const { return x * 0.01 * width(); }

double TQXCustomGraph::PercentToPixelYF(double y) const { return height() - y * 0.01 * height(); }

namespace {

// To the nearest whole pixel, halves to even; far-off or undefined values stay drawable.
int nearestPixel(double p) {
  // Tested first because clamp lets NaN through; the limit of 1e9 fits an int and leaves room for
  // PercentToPixelY's subtraction.
  if (!std::isfinite(p)) return 0;
  return static_cast<int>(rtl::RoundHalfEven(std::clamp(p, -1e9, 1e9)));
}

}  // namespace

int TQXCustomGraph::PercentToPixelX(double x) const { return nearestPixel(x * 0.01 * width()); }

// Rounds the distance from the bottom, not the final y: at height 301, 50 percent is 150.5, which
// rounds to 150 and gives 151.
int TQXCustomGraph::PercentToPixelY(double y) const { return height() - nearestPixel(y * 0.01 * height()); }

std::deque<TQXGraphPart*>& TQXCustomGraph::list(TQXGraphPartKind kind) { return lists_[static_cast<int>(kind)]; }

int TQXCustomGraph::count(TQXGraphPartKind kind) const {
  return static_cast<int>(lists_[static_cast<int>(kind)].size());
}

TQXGraphPart* TQXCustomGraph::at(TQXGraphPartKind kind, int i) const {
  const auto& parts = lists_[static_cast<int>(kind)];
  return i >= 0 && i < static_cast<int>(parts.size()) ? parts[static_cast<size_t>(i)] : nullptr;
}

int TQXCustomGraph::GetPartCount() const {
  int n = 0;
  for (const auto& parts : lists_) n += static_cast<int>(parts.size());
  return n;
}

TQXGraphPart* TQXCustomGraph::GetPart(int i) const {
  static constexpr TQXGraphPartKind order[] = {TQXGraphPartKind::Region, TQXGraphPartKind::Shape,
                                               TQXGraphPartKind::Plot, TQXGraphPartKind::Label,
                                               TQXGraphPartKind::Blob};
  if (i < 0) return nullptr;
  // i is the index still to go: with 2 regions, no shapes and 3 plots, part 3 becomes 1 after the
  // regions and is plot 1.
  for (TQXGraphPartKind kind : order) {
    const int n = count(kind);
    if (i < n) return at(kind, i);
    i -= n;
  }
  return nullptr;
}

void TQXCustomGraph::FilePart(TQXGraphPart* part, TQXGraphPartKind kind) {
  // Must come before list(), which indexes the array without a check.
  if (kind == TQXGraphPartKind::None) return;
  // A part files itself once (it remembers the graph it is filed with).
  list(kind).push_back(part);
  Changed();
}

void TQXCustomGraph::UnfilePart(TQXGraphPart* part) {
  // Parts are freed in the order they were filed (FreeParts, Qt's children): the one
  // sought is then first in its list, and a graph of many parts empties in linear time.
  for (auto& parts : lists_) {
    const auto it = std::find(parts.begin(), parts.end(), part);
    if (it == parts.end()) continue;
    parts.erase(it);
    // Reached only for a part found in a list. References to it from dragging, focus or hovering
    // go before the part does, so none is left dangling.
    ForgetPart(part);
    Changed();
    return;
  }
}

}  // namespace krv
