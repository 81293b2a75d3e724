/*
 * Keeps waiting widgets in two indexes that must agree: a set ordered by top for range searches,
 * and a map from widget to top that supplies the key for erasing from the set.
 */
#include "platform/richtext/waiting_controls.h"

#include <algorithm>
#include <climits>

namespace krv::rt {

void WaitingControls::put(QWidget* widget, int top, int height) {
  const auto [at, added] = topOf_.try_emplace(widget, top);
  if (!added) {
    // try_emplace left the old top in place, which is needed to find the outdated pair.
    byTop_.erase({at->second, widget});
    at->second = top;
  }
  byTop_.emplace(top, widget);
  tallest_ = std::max(tallest_, height);
}

void WaitingControls::move(QWidget* widget, int top, int height) {
  if (contains(widget)) put(widget, top, height);
}

void WaitingControls::remove(QWidget* widget) {
  const auto at = topOf_.find(widget);
  if (at == topOf_.end()) return;
  byTop_.erase({at->second, widget});
  topOf_.erase(at);
  // Otherwise the height never falls, so reaching() may return too many widgets.
  if (topOf_.empty()) tallest_ = 0;
}

std::vector<QWidget*> WaitingControls::takeAll() {
  std::vector<QWidget*> all;
  all.reserve(byTop_.size());
  for (const auto& [top, widget] : byTop_) all.push_back(widget);
  byTop_.clear();
  topOf_.clear();
  tallest_ = 0;
  return all;
}

std::vector<QWidget*> WaitingControls::reaching(int from, int to) {
  std::vector<QWidget*> found;
  // A widget reaches `from` when its top is above it by less than its height.
  const long long lowest = static_cast<long long>(from) - std::max(tallest_, 1) + 1;
  // From 100 with a tallest height of 30, the search starts at top 71, whose last row is 100.
  const int first = static_cast<int>(std::max<long long>(lowest, INT_MIN));
  for (auto at = byTop_.lower_bound({first, nullptr}); at != byTop_.end() && at->first < to; ++at) {
    ++lookedAt_;
    found.push_back(at->second);
  }
  return found;
}

}  // namespace krv::rt
