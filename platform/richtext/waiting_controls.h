#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

class QWidget;

namespace krv::rt {

// The hosted widgets a view has yet to show, in order of where their tops stand in the
// view's host (document pixels), so that the ones near a stretch of the text are found
// without walking those far from it: a scroll then costs the same whatever lies below.
class WaitingControls {
 public:
  bool empty() const { return topOf_.empty(); }
  bool contains(QWidget* widget) const { return topOf_.count(widget) != 0; }
  // Adds `widget` (or moves it, when it waits already) with its top and height in the host.
  void put(QWidget* widget, int top, int height);
  // Moves a waiting widget; nothing for another.
  void move(QWidget* widget, int top, int height);
  void remove(QWidget* widget);
  // Every waiting widget, which no longer wait.
  std::vector<QWidget*> takeAll();
  // The waiting widgets that may reach into the rows [from, to) of the host, as far as
  // their tops and the tallest height noted tell: a superset of those that do, in order
  // of their tops.
  std::vector<QWidget*> reaching(int from, int to);

  // Widgets looked at by reaching() since the view was made: what a scroll costs.
  std::uint64_t lookedAt() const { return lookedAt_; }

 private:
  std::set<std::pair<int, QWidget*>> byTop_;
  std::unordered_map<QWidget*, int> topOf_;
  // The tallest height noted since the set was last empty.
  int tallest_ = 0;
  std::uint64_t lookedAt_ = 0;
};

}  // namespace krv::rt
