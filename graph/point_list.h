#pragma once

#include <memory>
#include <vector>

namespace krv {

// A point of two doubles, x then y.
struct TDoublePoint {
  double x = 0;
  double y = 0;
};

TDoublePoint DoublePoint(double x, double y);
// True when both coordinates differ by less than 1e-6.
bool SameDoublePoint(const TDoublePoint& p, const TDoublePoint& q);

// A list of points, each allocated on its own: the address of a point stays valid while
// other points are inserted or removed, so parts may keep a pointer to one of them.
// Indexes run from 0; an index out of range raises "List index out of bounds (N)".
class TDoublePtList {
 public:
  TDoublePtList() = default;
  TDoublePtList(const TDoublePtList& other);
  TDoublePtList& operator=(const TDoublePtList& other);
  TDoublePtList(TDoublePtList&&) noexcept = default;
  TDoublePtList& operator=(TDoublePtList&&) noexcept = default;

  int Count() const { return static_cast<int>(points_.size()); }
  double GetX(int i) const { return at(i).x; }
  double GetY(int i) const { return at(i).y; }
  void SetX(int i, double x) { at(i).x = x; }
  void SetY(int i, double y) { at(i).y = y; }
  void GetPoint(int i, TDoublePoint& point) const { point = at(i); }
  TDoublePoint Point(int i) const { return at(i); }
  void SetPoint(int i, const TDoublePoint& point) { at(i) = point; }
  // The point itself (its address survives other inserts and deletes).
  TDoublePoint* Item(int i) { return &at(i); }

  int AddXY(double x, double y);
  int AddPoint(const TDoublePoint& point) { return AddXY(point.x, point.y); }
  void InsertXY(int index, double x, double y);
  void InsertPoint(int index, const TDoublePoint& point) { InsertXY(index, point.x, point.y); }
  void Delete(int i);
  // Removes and frees that point (found by identity); false when it is not in the list.
  bool RemoveAndFree(const TDoublePoint* point);
  void FreeAll() { points_.clear(); }

  // Even-odd test of (x, y) against the points taken as a closed polygon: a point on a
  // left edge counts as inside, on a right edge as outside.
  bool PointInPolygon(double x, double y) const;

 private:
  TDoublePoint& at(int i);
  const TDoublePoint& at(int i) const;

  std::vector<std::unique_ptr<TDoublePoint>> points_;
};

}  // namespace krv
