/*
 * Implements an owning list of separately allocated points, with checked indexes and a polygon hit
 * test. Reads and writes by index pass through at(), which raises before touching memory. Copying
 * duplicates the points, so a pointer into one list never refers to its copy.
 */
#include "graph/point_list.h"

#include <cmath>

#include "platform/errors.h"

namespace krv {

TDoublePoint DoublePoint(double x, double y) { return {x, y}; }

bool SameDoublePoint(const TDoublePoint& p, const TDoublePoint& q) {
  return std::fabs(p.x - q.x) < 1e-6 && std::fabs(p.y - q.y) < 1e-6;
}

TDoublePtList::TDoublePtList(const TDoublePtList& other) { *this = other; }

TDoublePtList& TDoublePtList::operator=(const TDoublePtList& other) {
  if (this == &other) return *this;
  // The copy is completed before the old points are let go, so a failed allocation leaves this
  // list unchanged. Pointers to the old points are invalid afterwards.
  std::vector<std::unique_ptr<TDoublePoint>> copy;
  copy.reserve(other.points_.size());
  for (const auto& p : other.points_) copy.push_back(std::make_unique<TDoublePoint>(*p));
  points_ = std::move(copy);
  return *this;
}

namespace {
[[noreturn]] void raiseIndex(int i) {
  throw KrvError(QStringLiteral("List index out of bounds (%1)").arg(i));
}
}  // namespace

TDoublePoint& TDoublePtList::at(int i) {
  if (i < 0 || i >= Count()) raiseIndex(i);
  return *points_[static_cast<size_t>(i)];
}

const TDoublePoint& TDoublePtList::at(int i) const {
  if (i < 0 || i >= Count()) raiseIndex(i);
  return *points_[static_cast<size_t>(i)];
}

int TDoublePtList::AddXY(double x, double y) {
  points_.push_back(std::make_unique<TDoublePoint>(TDoublePoint{x, y}));
  return Count() - 1;
}

void TDoublePtList::InsertXY(int index, double x, double y) {
  // An index equal to Count() is allowed and appends.
  if (index < 0 || index > Count()) raiseIndex(index);
  points_.insert(points_.begin() + index, std::make_unique<TDoublePoint>(TDoublePoint{x, y}));
}

void TDoublePtList::Delete(int i) {
  // Called only for its range check, since erasing past the end is undefined.
  at(i);
  points_.erase(points_.begin() + i);
}

bool TDoublePtList::RemoveAndFree(const TDoublePoint* point) {
  for (auto it = points_.begin(); it != points_.end(); ++it)
    if (it->get() == point) {
      points_.erase(it);
      return true;
    }
  return false;
}

bool TDoublePtList::PointInPolygon(double x, double y) const {
  bool inside = false;
  const int n = Count();
  // j trails i by one and starts at the last point, so the closing edge is tested too; an empty
  // list gives false.
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const TDoublePoint& pi = *points_[static_cast<size_t>(i)];
    const TDoublePoint& pj = *points_[static_cast<size_t>(j)];
    // Each edge includes its lower y and excludes its upper, so a ray through a shared vertex is
    // not counted twice. Horizontal edges fail both halves, which keeps the division away from
    // zero.
    if (((pi.y <= y && y < pj.y) || (pj.y <= y && y < pi.y)) &&
        x < (pj.x - pi.x) * (y - pi.y) / (pj.y - pi.y) + pi.x)
      inside = !inside;
  }
  return inside;
}

}  // namespace krv
