// The straight kinds: the line through two points, the arrow and double arrow (its
// segments) and the polyline, with their geometry and rule properties.
#include <cmath>

#include "graph/drawable_geometry.h"
#include "graph/edit_object_kinds.h"
#include "graph/edit_object_support.h"

namespace krv {

using namespace editobj;

namespace {

// The number beside each name is the fewest arguments ValidateProperty accepts for it. The same
// table also tells a polyline, through InLineTable, which names its chord may answer.
const TKRVPropInfo kLineProps[] = {
    {"HasYIntercept", 1}, {"Slope", 0},           {"HasSlope", 1},         {"IsHorizontal", 0}, {"IsVertical", 0},
    {"HasNegativeSlope", 0}, {"HasPositiveSlope", 0}, {"HasZeroSlope", 0}, {"HasInfSlope", 0},  {"IsParallelTo", 1},
    {"IsLinear", 0},      {"IsLine", 2},          {"IsConcave", 0},        {"IsConvex", 0},
};
const TKRVPropInfo kArrowProps[] = {{"IsUp", 0}, {"IsDown", 0}, {"IsLeft", 0}, {"IsRight", 0}};


bool InLineTable(const QString& propName) {
  for (const TKRVPropInfo& info : kLineProps)
    if (SameName(propName, info.Name)) return true;
  return false;
}


}  // namespace

// ---- the tests a line and a degenerate parabola share

namespace editobj {

// All four points are normalized before the angle is taken, so kEditAngleTolerance applies to
// normalized directions and not to raw axis units. An argument that does not read as a point gives
// false, not an error.
bool ParallelToPoints(TKRVXYGraphEditObject& self, TQXGraphPt a, TQXGraphPt b, const Variant& p, const Variant& q) {
  TQXGraphPt pp, qq;
  if (!PointOf(p, pp) || !PointOf(q, qq)) return false;
  return AtMost(AngleBetween(self.Normalize(b), self.Normalize(a), self.Normalize(pp), self.Normalize(qq)),
                kEditAngleTolerance);
}

// Each segment of the other object's point array has to be parallel to a-b, so a polyline with one
// bent segment fails.
bool ParallelToObject(TKRVXYGraphEditObject& self, TQXGraphPt a, TQXGraphPt b, const Variant& ref) {
  TKRVXYGraphEditObject* other = self.FindObject(ref);
  if (!other) return false;
  const TQXGraphPtArray points = self.Normalized(other->GetPointArray());
  // Without this check the loop would run zero times for a single point and the answer would be
  // true.
  if (points.size() < 2) return false;
  const TQXGraphPt na = self.Normalize(a), nb = self.Normalize(b);
  for (size_t i = 1; i < points.size(); ++i)
    if (!AtMost(AngleBetween(nb, na, points[i - 1], points[i]), kEditAngleTolerance)) return false;
  return true;
}

bool IsLineTest(TKRVXYGraphEditObject& self, TQXGraphPt a, TQXGraphPt b, double m, double intercept) {
  const EditObjectRanges r = self.Ranges();
  const double tY = kEditPointTolerance * (r.YMax - r.YMin);
  if (!AtMost(std::fabs(a.Y - (m * a.X + intercept)), tY) || !AtMost(std::fabs(b.Y - (m * b.X + intercept)), tY))
    return false;
  // A practically horizontal line gives no usable x for a given y, so the y test decides alone.
  if (!(std::fabs(m) > 1e-12)) return true;
  const double tX = 0.003 * (r.XMax - r.XMin);
  try {
    return AtMost(std::fabs(a.X - CheckedDivide(a.Y - intercept, m)), tX) &&
           AtMost(std::fabs(b.X - CheckedDivide(b.Y - intercept, m)), tX);
  } catch (const FloatError&) {
    return true;  // the second part only rules out what it can compute
  }
}

// The argument count picks the form: two arguments are two points, one is a reference to another
// object, and any other count raises the argument error.
void IsParallelToTest(TKRVXYGraphEditObject& self, const QString& propName, TQXGraphPt a, TQXGraphPt b,
                      const Variant& args, Variant& result) {
  const VariantArray& list = Args(args);
  if (list.size() == 2) result = ParallelToPoints(self, a, b, list[0], list[1]);
  else if (list.size() == 1) result = ParallelToObject(self, a, b, list[0]);
  else self.RaiseTooFewArguments(propName, 1);
}

}  // namespace editobj

// ---- line

void TKRVXYGraphEditLine::CollectPropTables(std::vector<TKRVPropTable>& tables) const { tables.push_back(kLineProps); }

// An infinite line is drawn between the ends that ExtendLineToRange computes from the graph's
// ranges; a finite one keeps its stored points.
TQXGraphPtArray TKRVXYGraphEditLine::GetDrawnPoints() {
  TQXGraphPtArray points = GetPointArray();
  if (!Infinite || points.size() < 2) return points;
  const EditObjectRanges r = Ranges();
  TQXGraphPtArray ends(2);
  ExtendLineToRange(points[0], points[1], r.XMin, r.XMax, r.YMin, r.YMax, ends[0], ends[1]);
  return ends;
}

TQXGraphPtArray TKRVXYGraphEditLine::GetPoints() {
  const TQXGraphPtArray ends = GetDrawnPoints();
  if (ends.size() < 2) return ends;
  const TQXGraphPt e0 = ends.front(), e1 = ends.back();
  TQXGraphPtArray points;
  points.reserve(100);
  // Dividing by 99 and not 100 makes the last sample land on the far end: i = 0 gives e0 and i =
  // 99 gives e1.
  for (int i = 0; i < 100; ++i) points.push_back({e0.X + i * (e1.X - e0.X) / 99, e0.Y + i * (e1.Y - e0.Y) / 99});
  return points;
}

// Uses the two stored points even when the line is infinite, so the answer does not move with the
// graph's ranges: (1, 2) and (5, 4) give (3, 3).
void TKRVXYGraphEditLine::MidPt(Variant& result) {
  const TQXGraphPt a = GetPoint(0).GetXY(), b = GetPoint(1).GetXY();
  result = PairOf({(a.X + b.X) / 2, (a.Y + b.Y) / 2});
}

// Works in raw axis units. On a vertical line the divisor is 0, so callers have to expect whatever
// CheckedDivide raises.
double TKRVXYGraphEditLine::Slope() const {
  const TQXGraphPt a = GetPoint(0).GetXY(), b = GetPoint(1).GetXY();
  return CheckedDivide(b.Y - a.Y, b.X - a.X);
}

// Inverts the line equation: through (0, 0) and (4, 2), y = 1 gives 1 * 4 / 2 + 0 = 2. A finite
// line answers NaN for a y beyond its ends by more than the tolerance, so callers must be ready
// for NaN as well as for an error on a horizontal line.
double TKRVXYGraphEditLine::XAt(double y) {
  const TQXGraphPt a = GetPoint(0).GetXY(), b = GetPoint(1).GetXY();
  if (!Infinite) {
    const EditObjectRanges r = Ranges();
    const double t = kEditPointTolerance * (r.YMax - r.YMin);
    // Adding the two ends lets one call cover both, since a NaN in either makes the sum NaN. The
    // range test below could not stop a NaN, because its comparisons would simply be false.
    CheckComparable(y, a.Y + b.Y);
    if (y < std::min(a.Y, b.Y) - t || y > std::max(a.Y, b.Y) + t) return NAN;
  }
  return CheckedDivide((y - a.Y) * (b.X - a.X), b.Y - a.Y) + a.X;
}

// The counterpart of XAt, with the limits taken along x. Here the vertical line is the one without
// an answer, through the division in Slope.
double TKRVXYGraphEditLine::YAt(double x) {
  const TQXGraphPt a = GetPoint(0).GetXY(), b = GetPoint(1).GetXY();
  if (!Infinite) {
    const EditObjectRanges r = Ranges();
    const double t = kEditPointTolerance * (r.XMax - r.XMin);
    CheckComparable(x, a.X + b.X);
    if (x < std::min(a.X, b.X) - t || x > std::max(a.X, b.X) + t) return NAN;
  }
  return Slope() * (x - a.X) + a.Y;
}

// Measures in normalized coordinates, so one tolerance serves both axes. Infinite decides whether
// the distance is to the whole line or only to the segment between the points.
void TKRVXYGraphEditLine::PassesThrough(const Variant& x, const Variant& y, Variant& result) {
  const TQXGraphPt p = Normalize({x.toDouble(), y.toDouble()});
  TQXGraphPt a = Normalize(GetPoint(0).GetXY()), b = Normalize(GetPoint(1).GetXY());
  if (SameRelative(a.X, b.X) && SameRelative(a.Y, b.Y)) {
    // One point only: taken as the vertical line through it.
    const EditObjectRanges r = Ranges();
    // Only Y is replaced, so the line stays at the point's x. Spanning the y range gives even a
    // finite line a segment with a length to measure against.
    a.Y = NormalizeY(r.YMin);
    b.Y = NormalizeY(r.YMax);
  }
  result = AtMost(SegmentDistance(a, b, Infinite, p.X, p.Y), kEditPointTolerance);
}

// Answers on which side of a point this line lies: kind 0 is right, 1 left, 2 above and 3 below.
// Only an infinite line asked about a point object is handled here; other pairs go to the base
// test.
void TKRVXYGraphEditLine::SideTest(int kind, const Variant& arg, Variant& result) {
  auto* point = Infinite ? dynamic_cast<TKRVXYGraphEditPoint*>(FindObject(arg)) : nullptr;
  if (!point) {
    TKRVXYGraphEditObject::SideTest(kind, arg, result);
    return;
  }
  try {
    const TQXGraphPt p = point->GetPoint(0).GetXY();
    // The point must clear the line by this margin, so one lying practically on the line is on
    // neither side.
    const double s = ScaleX(kEditPointTolerance), t = ScaleY(kEditPointTolerance);
    switch (kind) {
      case 0: result = Below(p.X + s, XAt(p.Y)); break;
      case 1: result = Below(XAt(p.Y), p.X - s); break;
      case 2: result = Below(p.Y + t, YAt(p.X)); break;
      default: result = Below(YAt(p.X), p.Y - t); break;
    }
  } catch (const KrvError&) {
    // A KrvError raised while computing the line's position means the question has no answer,
    // which counts as false.
    result = false;
  }
}

// Returns false with result untouched for a name it does not know, and leaves the error to
// GetProperty. The SlopeTest kinds used here are 0 zero, 1 positive, 2 negative, 3 infinite and 4
// equal to the given slope.
bool TKRVXYGraphEditLine::GetLineProperty(const QString& propName, const Variant& args, Variant& result) {
  const VariantArray& list = Args(args);
  auto need = [&](int minimum) {
    if (static_cast<int>(list.size()) < minimum) RaiseTooFewArguments(propName, minimum);
  };
  auto slopeClass = [&](int kind) { SlopeTest(kind, result, 0); };
  if (SameName(propName, "Slope")) {
    result = Slope();
  } else if (SameName(propName, "HasSlope")) {
    need(1);
    SlopeTest(4, result, list[0].toDouble());
  } else if (SameName(propName, "IsHorizontal") || SameName(propName, "HasZeroSlope")) {
    slopeClass(0);
  } else if (SameName(propName, "IsVertical") || SameName(propName, "HasInfSlope")) {
    slopeClass(3);
  } else if (SameName(propName, "HasPositiveSlope")) {
    slopeClass(1);
  } else if (SameName(propName, "HasNegativeSlope")) {
    slopeClass(2);
  } else if (SameName(propName, "HasYIntercept")) {
    need(1);
    // The line is evaluated at x = 0, so for a finite line that ends well short of x = 0 YAt
    // supplies NaN here.
    result = AtMost(std::fabs(NormalizeY(YAt(0)) - NormalizeY(list[0].toDouble())), kEditPointTolerance);
  } else if (SameName(propName, "IsParallelTo")) {
    IsParallelToTest(*this, propName, GetPoint(0).GetXY(), GetPoint(1).GetXY(), args, result);
  } else if (SameName(propName, "IsLinear")) {
    result = true;
  } else if (SameName(propName, "IsLine")) {
    need(2);
    result = IsLineTest(*this, GetPoint(0).GetXY(), GetPoint(1).GetXY(), list[0].toDouble(), list[1].toDouble());
  } else {
    return false;
  }
  return true;
}

void TKRVXYGraphEditLine::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  // The base runs first and an empty result is the signal to go on. A base property that finds
  // nothing, such as XIntercept without an intercept, therefore also ends in the invalid-property
  // error.
  GetBaseProperty(propName, args, result);
  if (!result.isEmpty()) return;
  if (!GetLineProperty(propName, args, result)) RaiseInvalidProperty(propName);
}

// ---- arrow

void TKRVXYGraphEditArrow1::CollectPropTables(std::vector<TKRVPropTable>& tables) const {
  tables.push_back(kArrowProps);
  TKRVXYGraphEditLine::CollectPropTables(tables);
}

void TKRVXYGraphEditArrow1::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  result = Variant();
  const bool up = SameName(propName, "IsUp"), down = SameName(propName, "IsDown");
  const bool left = SameName(propName, "IsLeft"), right = SameName(propName, "IsRight");
  if (!(up || down || left || right)) {
    TKRVXYGraphEditLine::GetProperty(propName, args, result);
    return;
  }
  const TQXGraphPt tail = GetPoint(0).GetXY(), head = GetPoint(1).GetXY();
  // Both axes are checked whichever direction is asked, so an unusable X also stops IsUp.
  CheckComparable(tail.X, head.X);
  CheckComparable(tail.Y, head.Y);
  // Plain comparisons without tolerance. A slanted arrow answers two directions: from (1, 1) to
  // (3, 4) it is both up and right.
  result = up ? tail.Y < head.Y : down ? tail.Y > head.Y : left ? tail.X > head.X : tail.X < head.X;
}

// ---- polyline

void TKRVXYGraphEditPolyline::CollectPropTables(std::vector<TKRVPropTable>& tables) const {
  // Validation accepts the line names for bent polylines too; whether the polyline is straight is
  // only settled in GetProperty.
  tables.push_back(kLineProps);
}

// Spreads about 99 steps over the segments by scaled length. Lengths 1 and 3 give 24.75 and 74.25,
// rounded to 25 and 74, and the closing vertex makes 100 samples. Rounding and the minimum of one
// step mean other chains can give a different count, so callers must use the returned size.
TQXGraphPtArray TKRVXYGraphEditPolyline::GetPoints() {
  const TQXGraphPtArray points = GetPointArray();
  if (points.empty()) return points;
  std::vector<double> lengths;
  double total = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    lengths.push_back(std::hypot(ScaleX(points[i].X - points[i - 1].X), ScaleY(points[i].Y - points[i - 1].Y)));
    total += lengths.back();
  }
  TQXGraphPtArray samples;
  for (size_t i = 1; i < points.size(); ++i) {
    int n = RoundToInt32(CheckedDivide(lengths[i - 1], total) * 99);
    // A chain of many short segments (a sampled plot) would otherwise lose the vertices of
    // every segment under half a hundredth of its length and no longer pass through them.
    if (n == 0 && lengths[i - 1] > 0) n = 1;
    const TQXGraphPt a = points[i - 1], b = points[i];
    // Each segment adds its start but not its end, which is the next segment's start; this avoids
    // duplicates, and the last vertex is added after the loop.
    for (int j = 0; j < n; ++j) samples.push_back({a.X + j * (b.X - a.X) / n, a.Y + j * (b.Y - a.Y) / n});
  }
  samples.push_back(points.back());
  return samples;
}

// Inner vertices must lie on the segment from first to last vertex, in normalized coordinates. A
// chain that runs past its last vertex and doubles back is therefore not straight, even with all
// its vertices on one line.
bool TKRVXYGraphEditPolyline::IsStraight() {
  const TQXGraphPtArray points = Normalized(GetPointArray());
  if (points.size() == 2) return true;
  if (points.size() < 2) return false;
  for (size_t i = 1; i + 1 < points.size(); ++i)
    if (!AtMost(SegmentDistance(points.front(), points.back(), false, points[i].X, points[i].Y), 0.0001))
      return false;
  return true;
}

// Builds a temporary finite line from the first to the last vertex, owned by the caller. It takes
// over the name, so answers and errors that use the name still refer to the polyline.
std::unique_ptr<TKRVXYGraphEditLine> TKRVXYGraphEditPolyline::ChordLine() const {
  auto chord = std::make_unique<TKRVXYGraphEditLine>(Context());
  chord->Name = Name;
  chord->Infinite = false;
  if (PointCount() > 0) {
    chord->AddPoint().Assign(GetPoint(0));
    chord->AddPoint().Assign(GetPoint(PointCount() - 1));
  }
  return chord;
}

void TKRVXYGraphEditPolyline::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  if (InLineTable(propName) && IsStraight()) {
    ChordLine()->GetProperty(propName, args, result);
    return;
  }
  // For a bent polyline a line name such as Slope also ends up here. The base does not know it, so
  // result stays empty and no error is raised.
  GetBaseProperty(propName, args, result);
}

}  // namespace krv
