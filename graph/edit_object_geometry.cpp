// The geometry every edit object answers unless its kind measures otherwise: end and
// extreme points, values along the object, straightness, slope classes and phases, side
// tests, passing through, intersection, tangency and equality, in axis-normalised units.
#include <QPoint>
#include <algorithm>
#include <cmath>

#include "graph/drawable_geometry.h"
#include "graph/edit_object.h"
#include "graph/edit_object_kinds.h"
#include "graph/edit_object_support.h"

namespace krv {

using namespace editobj;

namespace editobj {

// Gives the array inside args, or one shared empty array when args is something else, so callers
// can test size() without checking the kind first. The reference points into args and must not
// outlive it.
const VariantArray& Args(const Variant& args) {
  static const VariantArray none;
  return args.isArray() ? args.asArray() : none;
}

Variant PairOf(TQXGraphPt p) { return VarOrderedPairCreate(Variant(p.X), Variant(p.Y)); }

// Leaves p untouched when value is not an ordered pair, so a caller may read p only after a true
// result.
bool PointOf(const Variant& value, TQXGraphPt& p) {
  if (!IsOrderedPairVariant(value)) return false;
  const TKRVOrderedPairData& pair = value.asOrderedPair();
  p = {pair.Item1.toDouble(), pair.Item2.toDouble()};
  return true;
}

double XOf(const Variant& value) { return OrderedPairXOrValue(value).toDouble(); }
double YOf(const Variant& value) { return OrderedPairYOrValue(value).toDouble(); }

}  // namespace editobj

namespace {

using Lattice = std::vector<QPoint>;

// Whether p lies on the segment a-b (integer arithmetic).
bool OnLatticeSegment(QPoint a, QPoint b, QPoint p) {
  // A zero cross product puts p on the infinite line through a and b; the box tests that follow
  // cut this down to the segment. The 64-bit products keep the test exact, which a rounded
  // floating-point one would not be.
  const qint64 cross = qint64(b.x() - a.x()) * (p.y() - a.y()) - qint64(b.y() - a.y()) * (p.x() - a.x());
  return cross == 0 && std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x()) &&
         std::min(a.y(), b.y()) <= p.y() && p.y() <= std::max(a.y(), b.y());
}

// The even-odd fill rule on the closed polygon. A point on the border counts as inside,
// so an object is never right of, left of, above or below a point it passes through.
bool InsideLattice(const Lattice& polygon, QPoint p) {
  const size_t n = polygon.size();
  bool inside = false;
  // j trails i by one and starts at the last corner, so the edge that closes the polygon is tested
  // too. An empty polygon skips the loop and holds nothing.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const QPoint a = polygon[i], b = polygon[j];
    if (OnLatticeSegment(a, b, p)) return true;
    // One end must be strictly above p and the other not. A corner shared by two edges is
    // therefore not counted twice, and level edges are skipped, which keeps the division below
    // from having a zero divisor.
    if ((a.y() > p.y()) != (b.y() > p.y())) {
      const double x = a.x() + double(p.y() - a.y()) * (b.x() - a.x()) / double(b.y() - a.y());
      // Counts crossings to the right of p. For the edge (0,0)-(10,10) and p = (2,5) the edge is
      // at x = 5, and 2 < 5 flips the state.
      if (p.x() < x) inside = !inside;
    }
  }
  return inside;
}

// Puts a normalised coordinate on a grid of thousandths: 0.2504 becomes 250. Clamping to -1000 ..
// 1000 keeps object points inside the corners at 2000 and -2000 with which SideTest closes its
// regions.
int LatticeValue(double normalized) {
  return RoundToInt32(std::clamp(normalized * 1000, -1000.0, 1000.0));
}

// Arrows derive from the line class but clear Infinite, so they count as bounded here although the
// cast succeeds for them.
bool IsUnboundedKind(const TKRVXYGraphEditObject* object) {
  if (auto* line = dynamic_cast<const TKRVXYGraphEditLine*>(object)) return line->Infinite;
  return dynamic_cast<const TKRVXYGraphEditParabola*>(object) != nullptr;
}

// Narrower than IsUnboundedKind: a parabola gives false. SideTest asks this about the object
// itself once it has exchanged the two sides.
bool IsInfiniteLine(const TKRVXYGraphEditObject* object) {
  auto* line = dynamic_cast<const TKRVXYGraphEditLine*>(object);
  return line && line->Infinite;
}

// The unit direction of a segment; none for a segment without length (which, as in
// AngleBetween, makes no angle with anything).
struct SegmentDirection {
  double X = 0;
  double Y = 0;
  bool None = true;
};

// Entry i - 1 belongs to the segment from point i - 1 to point i. Segments without a direction
// still get an entry, since IsTangentTo looks directions up by segment number.
std::vector<SegmentDirection> SegmentDirections(const TQXGraphPtArray& points) {
  std::vector<SegmentDirection> directions;
  for (size_t i = 1; i < points.size(); ++i) {
    const double dx = points[i].X - points[i - 1].X, dy = points[i].Y - points[i - 1].Y;
    const double length = std::hypot(dx, dy);
    // A NaN length fails the first test and an overflowing one the second, so neither is divided
    // by.
    if (length > 0 && std::isfinite(length)) directions.push_back({dx / length, dy / length, false});
    else directions.push_back({});
  }
  return directions;
}

// AngleBetween(...) <= 4 degrees, from the cosine of the acute angle.
bool WithinAngleTolerance(const SegmentDirection& a, const SegmentDirection& b) {
  // The absolute value makes opposite directions count as parallel. The limit is a cosine, so a
  // larger value means a smaller angle: at 4 degrees it is about 0.9976.
  static const double cosLimit = std::cos(kEditAngleTolerance * M_PI / 180);
  return a.None || b.None || std::fabs(a.X * b.X + a.Y * b.Y) >= cosLimit;
}

// Takes the first meeting in the order of a's segments, then b's. A set of fewer than two points
// has no segment and meets nothing; where is not written unless there is a meeting.
bool SegmentsMeet(const TQXGraphPtArray& a, const TQXGraphPtArray& b, TQXGraphPt* where) {
  for (size_t i = 1; i < a.size(); ++i)
    for (size_t j = 1; j < b.size(); ++j) {
      TQXGraphPt p;
      if (SegmentIntersection(a[i - 1], a[i], b[j - 1], b[j], p, kEditPointTolerance)) {
        if (where) *where = p;
        return true;
      }
    }
  return false;
}

}  // namespace

// ---- point sets

TQXGraphPtArray TKRVXYGraphEditObject::GetPoints() { return GetPointArray(); }
TQXGraphPtArray TKRVXYGraphEditObject::GetVertices() { return GetPointArray(); }
// Goes through the virtual GetPoints, so a kind that samples its curve there gets the samples as
// drawn points as well, while GetVertices stays with the stored points.
TQXGraphPtArray TKRVXYGraphEditObject::GetDrawnPoints() { return GetPoints(); }

bool TKRVXYGraphEditObject::IsConcave() { return false; }
bool TKRVXYGraphEditObject::IsConvex() { return false; }

// Measures each inner point against the chord from first to last, in normalised units so that both
// axes weigh the same. Two points are straight by definition; fewer are not.
bool TKRVXYGraphEditObject::IsStraight() {
  const TQXGraphPtArray points = Normalized(GetPoints());
  if (points.size() == 2) return true;
  if (points.size() < 2) return false;
  const TQXGraphPt first = points.front(), last = points.back();
  for (size_t i = 1; i + 1 < points.size(); ++i)
    if (!AtMost(SegmentDistance(first, last, false, points[i].X, points[i].Y), kEditPointTolerance)) return false;
  return true;
}

// ---- values along the object

namespace {

// The Part's XAt on points (x, y) as given; YAt passes them with x and y exchanged.
double ValueAlong(const TQXGraphPtArray& points, double at, double tolerance) {
  const size_t n = points.size();
  // The first segment whose Y span holds the value decides, so a curve that reaches the same
  // height twice gives its earlier crossing along the object.
  for (size_t i = 1; i < n; ++i) {
    const TQXGraphPt a = points[i - 1], b = points[i];
    double low = std::min(a.Y, b.Y), high = std::max(a.Y, b.Y);
    // The object's two ends reach a little further.
    if (i == 1) (a.Y <= b.Y ? low : high) += (a.Y <= b.Y ? -tolerance : tolerance);
    else if (i == n - 1) (b.Y <= a.Y ? low : high) += (b.Y <= a.Y ? -tolerance : tolerance);
    CheckComparable(at, low);
    CheckComparable(at, high);
    if (at < low || at > high) continue;
    try {
      // Linear interpolation: on the segment (0,0)-(4,2) the value 1 gives (1 - 0) * 4 / 2 + 0 =
      // 2.
      return CheckedDivide((at - a.Y) * (b.X - a.X), b.Y - a.Y) + a.X;
    } catch (const FloatError&) {
      // When the division raises FloatError the answer becomes an infinity: minus if b lies below
      // a, plus otherwise, which includes a level segment.
      return b.Y < a.Y ? -INFINITY : INFINITY;
    }
  }
  // NaN tells the caller that no segment reaches the value.
  return NAN;
}

// Takes its argument by value, so the exchange does not touch the caller's points.
TQXGraphPtArray Swapped(TQXGraphPtArray points) {
  for (TQXGraphPt& p : points) std::swap(p.X, p.Y);
  return points;
}

}  // namespace

// The points are in graph units here, so the normalised tolerance is scaled by the height of the Y
// range. YAt does the same with the width of the X range.
double TKRVXYGraphEditObject::XAt(double y) {
  const EditObjectRanges r = Ranges();
  return ValueAlong(GetDrawnPoints(), y, kEditPointTolerance * (r.YMax - r.YMin));
}

double TKRVXYGraphEditObject::YAt(double x) {
  const EditObjectRanges r = Ranges();
  return ValueAlong(Swapped(GetDrawnPoints()), x, kEditPointTolerance * (r.XMax - r.XMin));
}

// Calls the virtual XAt, so a kind with its own formula gets its intercept from that formula.
double TKRVXYGraphEditObject::XIntercept() { return XAt(0); }
double TKRVXYGraphEditObject::YIntercept() { return YAt(0); }

// The middle is taken by position in the point list, not by length along the object. An odd count
// has a middle point; an even one uses the average of the two central points, so (0,0) and (4,2)
// give (2,1). Without points result is left as it was.
void TKRVXYGraphEditObject::MidPt(Variant& result) {
  const TQXGraphPtArray points = GetDrawnPoints();
  const size_t n = points.size();
  if (n == 0) return;
  if (n % 2 == 1) {
    result = PairOf(points[(n - 1) / 2]);
    return;
  }
  const TQXGraphPt a = points[n / 2 - 1], b = points[n / 2];
  result = PairOf({(a.X + b.X) / 2, (a.Y + b.Y) / 2});
}

// ---- slopes and curvature

namespace {

// The direction of a normalised segment in degrees, 0 .. 360; 90 when it is vertical.
double DirectionDegrees(TQXGraphPt a, TQXGraphPt b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  // Written as a negated comparison so that a NaN difference also ends here. A segment running
  // straight down gives 90 like one running up.
  if (!(std::fabs(dx) > 1e-12)) return 90;
  double angle = std::atan2(dy, dx) * 180 / M_PI;
  if (!std::isfinite(angle)) return 90;
  // atan2 answers between -180 and 180; the shift turns the -45 of a segment from (0,0) to (1,-1)
  // into 315.
  if (angle < 0) angle += 360;
  return angle;
}

// Classes are 0 level, 1 rising, 2 falling and 3 vertical, each accepting both directions of
// travel. The bands overlap on purpose of the two limits: with a tolerance of 4 degrees, an angle
// of 3 is both level (up to 4) and rising (above 2).
bool SlopeClassHolds(int kind, double a) {
  const double h = kEditAngleTolerance / 2, t = kEditAngleTolerance;
  switch (kind) {
    case 0: return std::fabs(a) <= t || std::fabs(a - 180) <= t || std::fabs(a - 360) <= t;
    case 1: return (h < a && a < 90 - h) || (180 + h < a && a < 270 - h);
    case 2: return (90 + h < a && a < 180 - h) || (270 + h < a && a < 360 - h);
    case 3: return std::fabs(a - 90) <= t || std::fabs(a - 270) <= t;
    default: return false;
  }
}

// -1 down, 1 up, 0 neutral for each interior point of the normalised points.
std::vector<int> CurvatureSigns(const TQXGraphPtArray& p) {
  // Compares the slopes on either side of each inner point. For (0,0), (0.5,0.25), (1,1) they are
  // 0.5 and 1.5, and the change over the next segment's width is 1 / 0.5 = 2, a bend upwards if it
  // exceeds the threshold. The result has two entries fewer than the points.
  std::vector<int> signs;
  for (size_t j = 1; j + 1 < p.size(); ++j) {
    const double s1 = CheckedDivide(p[j].Y - p[j - 1].Y, p[j].X - p[j - 1].X);
    const double s2 = CheckedDivide(p[j + 1].Y - p[j].Y, p[j + 1].X - p[j].X);
    const double d = CheckedDivide(s2 - s1, p[j + 1].X - p[j].X);
    signs.push_back(d > kEditCurvatureThreshold ? 1 : d < -kEditCurvatureThreshold ? -1 : 0);
  }
  return signs;
}

// `first` values, then `second` values, each at least once and in that order.
bool TwoPhases(const std::vector<int>& signs, int first, int second) {
  // Neutral signs are passed over. With first = 1 and second = -1, the signs 1, 0, 1, -1 hold,
  // while 1, -1, 1 fails on returning to the first phase.
  bool inFirst = false, inSecond = false;
  for (int s : signs) {
    if (s == first) {
      if (inSecond) return false;
      inFirst = true;
    } else if (s == second) {
      if (!inFirst) return false;
      inSecond = true;
    }
  }
  return inFirst && inSecond;
}

}  // namespace

void TKRVXYGraphEditObject::SlopeTest(int kind, Variant& result, double slope) {
  const TQXGraphPtArray points = Normalized(GetDrawnPoints());
  // Set before the loop, so the early return on the first failing segment reports false.
  result = false;
  TQXGraphPt r0, r1;
  // Kind 4 compares with a given slope. Its reference line goes through Normalize like the
  // object's points, because a slope in graph units looks different once the axes are scaled.
  if (kind == 4) {
    r0 = Normalize({0, 0});
    r1 = Normalize({1, slope});
  }
  for (size_t i = 1; i < points.size(); ++i) {
    const bool holds = kind == 4 ? AtMost(AngleBetween(points[i], points[i - 1], r0, r1), kEditAngleTolerance)
                                 : SlopeClassHolds(kind, DirectionDegrees(points[i - 1], points[i]));
    if (!holds) return;
  }
  result = true;
}

// An inflection needs bends in both directions, so neutral points alone, or mixed with one sign,
// do not count as one. Up to two points cannot bend.
bool TKRVXYGraphEditObject::HasNoInflections() {
  const TQXGraphPtArray points = Normalized(GetPoints());
  if (points.size() <= 2) return true;
  const std::vector<int> signs = CurvatureSigns(points);
  const bool up = std::count(signs.begin(), signs.end(), 1) > 0;
  const bool down = std::count(signs.begin(), signs.end(), -1) > 0;
  return !(up && down);
}

// A positive curvature sign means the slope is growing, so this asks for a stretch of positive
// signs followed by one of negative signs. SlopeDecreasingIncreasing asks for the reverse order.
bool TKRVXYGraphEditObject::SlopeIncreasingDecreasing() {
  const TQXGraphPtArray points = Normalized(GetPoints());
  return points.size() > 2 && TwoPhases(CurvatureSigns(points), 1, -1);
}

bool TKRVXYGraphEditObject::SlopeDecreasingIncreasing() {
  const TQXGraphPtArray points = Normalized(GetPoints());
  return points.size() > 2 && TwoPhases(CurvatureSigns(points), -1, 1);
}

// ---- sides

void TKRVXYGraphEditObject::SideTest(int kind, const Variant& arg, Variant& result) {
  // Kinds are 0 right of, 1 left of, 2 above and 3 below. Two single points are compared directly
  // in graph units; other cases become an inside test on the integer lattice, where points on a
  // border can be recognised exactly.
  auto lattice = [this](TQXGraphPt p) { return QPoint(LatticeValue(NormalizeX(p.X)), LatticeValue(NormalizeY(p.Y))); };
  auto rawSide = [](int kind, TQXGraphPt s, TQXGraphPt o) {
    switch (kind) {
      case 0: return s.X > o.X;
      case 1: return s.X < o.X;
      case 2: return s.Y > o.Y;
      default: return s.Y < o.Y;
    }
  };
  result = false;
  TQXGraphPt target;
  if (PointOf(arg, target)) {
    const TQXGraphPtArray points = GetPoints();
    if (points.size() == 1) {
      CheckComparable(points[0].X, target.X);
      CheckComparable(points[0].Y, target.Y);
      result = rawSide(kind, points[0], target);
      return;
    }
    if (points.empty()) return;
    // The object closed into the region on its far side: right of it for IsRightOf, ...
    Lattice region;
    // For an object from (500,0) to (500,1000) and kind 0, the corners added below make the region
    // everything from x = 500 to 2000. A target at (300,500) is outside it, so the object is right
    // of the target.
    for (TQXGraphPt p : points) region.push_back(lattice(p));
    const QPoint first = region.front(), last = region.back();
    if (kind == 0 || kind == 1) {
      const int far = kind == 0 ? 2000 : -2000;
      // The object is prolonged vertically from each end, the higher end upwards and the lower one
      // downwards. The opposite choice would make the prolongations run back over the object.
      const int w = first.y() < last.y() ? 2000 : -2000;
      region.insert(region.end(), {{last.x(), w}, {far, w}, {far, -w}, {first.x(), -w}});
    } else {
      const int far = kind == 2 ? 2000 : -2000;
      // The same choice for above and below: the ends are prolonged sideways, the left one to the
      // left and the right one to the right.
      const int u = first.x() >= last.x() ? -2000 : 2000;
      region.insert(region.end(), {{u, last.y()}, {u, far}, {-u, far}, {-u, first.y()}});
    }
    // A target on the border counts as inside, so touching the object gives false.
    result = !InsideLattice(region, lattice(target));
    return;
  }
  TKRVXYGraphEditObject* other = FindObject(arg);
  if (!other) return;
  TQXGraphPtArray s = GetPoints(), o = other->GetPoints();
  if (s.size() == 1 && o.size() == 1) {
    CheckComparable(s[0].X, o[0].X);
    CheckComparable(s[0].Y, o[0].Y);
    result = rawSide(kind, s[0], o[0]);
    return;
  }
  bool unbounded = IsUnboundedKind(other);
  if (o.size() == 1) {
    // Exchanges the roles so that o is the shape to be closed and s the single point. The question
    // turns round with them: a shape is right of a point when the point is left of the shape.
    std::swap(s, o);
    unbounded = IsInfiniteLine(this);
    kind ^= 1;  // right <-> left, above <-> below
  }
  if (o.empty()) return;
  Lattice region;
  // The limits start reversed at the ends of the lattice range, so the first point replaces them.
  int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
  for (TQXGraphPt p : o) {
    const QPoint q = lattice(p);
    region.push_back(q);
    minX = std::min(minX, q.x());
    maxX = std::max(maxX, q.x());
    minY = std::min(minY, q.y());
    maxY = std::max(maxY, q.y());
  }
  // The other object closed into the region this one must stay out of.
  const QPoint first = region.front(), last = region.back();
  // The region lies on the side this object must avoid: for right of, the other object is closed
  // towards the left edge, and so on.
  switch (kind) {
    case 0: region.insert(region.end(), {{-2000, last.y()}, {-2000, first.y()}}); break;
    case 1: region.insert(region.end(), {{2000, last.y()}, {2000, first.y()}}); break;
    case 2: region.insert(region.end(), {{last.x(), -2000}, {first.x(), -2000}}); break;
    default: region.insert(region.end(), {{last.x(), 2000}, {first.x(), 2000}}); break;
  }
  bool overlap = false;
  for (TQXGraphPt p : s) {
    const QPoint q = lattice(p);
    if (InsideLattice(region, q)) return;  // result stays false
    // Staying out of the region is not enough: some point must also lie within the other's extent
    // across the direction asked about. If the other runs from (200,0) to (200,300), a point at
    // (600,500) is not right of it, but one at (600,100) is. A single point beside an unbounded
    // object needs no such check.
    if (s.size() == 1 && unbounded) overlap = true;
    else if (kind >= 2) overlap = overlap || (minX <= q.x() && q.x() <= maxX);
    else overlap = overlap || (minY <= q.y() && q.y() <= maxY);
  }
  result = overlap;
}

// ---- passing through, meeting, tangency, equality

void TKRVXYGraphEditObject::PassesThrough(const Variant& x, const Variant& y, Variant& result) {
  const TQXGraphPtArray points = Normalized(GetDrawnPoints());
  const TQXGraphPt p = Normalize({x.toDouble(), y.toDouble()});
  result = false;
  // A lone point has no segment, so it is compared by distance.
  if (points.size() == 1) {
    result = AtMost(PointDistance(points[0], p), kEditPointTolerance);
    return;
  }
  for (size_t i = 1; i < points.size(); ++i)
    if (AtMost(SegmentDistance(points[i - 1], points[i], false, p.X, p.Y), kEditPointTolerance)) {
      result = true;
      return;
    }
}

// Intersects(arguments): a point it passes through, another object it meets, a line
// through two points it meets, or a point both pass through.
namespace {
// Calls the virtual PassesThrough, so a kind's own test is used. An answer that is not a Boolean
// counts as no.
bool PassesThroughPoint(TKRVXYGraphEditObject& object, TQXGraphPt p) {
  Variant result;
  object.PassesThrough(Variant(p.X), Variant(p.Y), result);
  return result.kind() == VarKind::Boolean && result.asBool();
}
}  // namespace

bool editobj::EditObjectIntersects(TKRVXYGraphEditObject& self, const Variant& args) {
  const VariantArray& list = Args(args);
  TQXGraphPt p, q;
  if (list.size() == 1) {
    if (PointOf(list[0], p)) return PassesThroughPoint(self, p);
    TKRVXYGraphEditObject* other = self.FindObject(list[0]);
    return other && SegmentsMeet(self.GetDrawnPoints(), other->GetDrawnPoints(), nullptr);
  }
  if (list.size() != 2) return false;
  if (PointOf(list[0], p) && PointOf(list[1], q)) {
    // The line through the two given points is met segment by segment, so an object with fewer
    // than two stored points is turned away first.
    if (self.PointCount() < 2) return false;
    const EditObjectRanges r = self.Ranges();
    TQXGraphPtArray line(2);
    // The two points just give the direction; the line is extended to the graph range, so it can
    // meet the object beyond them.
    ExtendLineToRange(p, q, r.XMin, r.XMax, r.YMin, r.YMax, line[0], line[1]);
    return SegmentsMeet(line, self.GetDrawnPoints(), nullptr);
  }
  TKRVXYGraphEditObject* other = self.FindObject(list[0]);
  // The order matters: the object comes first and the shared point second.
  if (other && PointOf(list[1], p)) return PassesThroughPoint(*other, p) && PassesThroughPoint(self, p);
  return false;
}

// Writes result only when a meeting is found, and then with the first one along this object;
// otherwise the caller's value stays.
void editobj::EditObjectIntersectionPoint(TKRVXYGraphEditObject& self, const Variant& args, Variant& result) {
  const VariantArray& list = Args(args);
  if (list.size() != 1) return;
  TKRVXYGraphEditObject* other = self.FindObject(list[0]);
  TQXGraphPt p;
  if (other && SegmentsMeet(self.GetDrawnPoints(), other->GetDrawnPoints(), &p)) result = PairOf(p);
}

void TKRVXYGraphEditObject::IsEqual(const Variant& args, Variant& result) {
  result = false;
  const VariantArray& list = Args(args);
  if (list.size() != 1) return;
  TKRVXYGraphEditObject* other = FindObject(list[0]);
  if (!other) return;
  const TQXGraphPtArray s = Normalized(GetDrawnPoints()), o = Normalized(other->GetDrawnPoints());
  const size_t n = s.size(), m = o.size();
  // Also keeps the cap on the index below from becoming -1.
  if (n > 0 && m == 0) return;
  // Matches the points by their relative position in each list. With n = 4 and m = 2, k = 3 gives
  // 1.5, which rounds to 2 and is capped at 1. The comparison follows the drawing order, point for
  // point.
  for (size_t k = 0; k < n; ++k) {
    // The proportional index can round up to m when the other has far fewer points.
    const int c = std::min(RoundToInt32(double(k) / double(n) * double(m)), int(m) - 1);
    if (!AtMost(std::fabs(s[k].X - o[c].X), kEditPointTolerance) ||
        !AtMost(std::fabs(s[k].Y - o[c].Y), kEditPointTolerance))
      return;
  }
  result = true;
}

void TKRVXYGraphEditObject::IsTangentTo(const Variant& args, Variant& result) {
  result = false;
  const VariantArray& list = Args(args);
  if (list.size() != 1) return;
  TKRVXYGraphEditObject* other = FindObject(list[0]);
  if (!other) return;
  // Circles and parabolas have their own tangency test, so the question is turned round and asked
  // of them. This object travels as a reference by name, wrapped in an array because the arguments
  // are read as a list.
  if (dynamic_cast<TKRVXYGraphEditCircle*>(other) || dynamic_cast<TKRVXYGraphEditParabola*>(other)) {
    other->IsTangentTo(Variant(VariantArray{Variant(QStringLiteral("@") + Name)}), result);
    return;
  }
  const TQXGraphPtArray s = Normalized(GetDrawnPoints()), o = Normalized(other->GetDrawnPoints());
  auto near = [](TQXGraphPt p, TQXGraphPt a, TQXGraphPt b) {
    return AtMost(SegmentDistance(a, b, false, p.X, p.Y), kEditPointTolerance);
  };
  // Every pair of segments is tried: their directions are worked out once.
  const std::vector<SegmentDirection> sd = SegmentDirections(s), od = SegmentDirections(o);
  for (size_t i = 1; i < s.size(); ++i)
    for (size_t j = 1; j < o.size(); ++j) {
      // The cheap direction test comes first, so distances are measured just for nearly parallel
      // pairs.
      if (!WithinAngleTolerance(sd[i - 1], od[j - 1])) continue;
      // Tries the ends of both segments, because when one is much longer, its own ends may be far
      // away while the short one lies along it.
      if (near(s[i - 1], o[j - 1], o[j]) || near(s[i], o[j - 1], o[j]) || near(o[j - 1], s[i - 1], s[i]) ||
          near(o[j], s[i - 1], s[i])) {
        result = true;
        return;
      }
    }
}

}  // namespace krv

namespace krv::editobj {

// Checks each axis on its own, so the accepted area is a box around the point. It looks at the
// stored points, not at samples of a curve.
bool HasPointAt(TKRVXYGraphEditObject& self, double x, double y) {
  const double nx = self.NormalizeX(x), ny = self.NormalizeY(y);
  for (TQXGraphPt p : self.GetPointArray())
    if (AtMost(std::fabs(self.NormalizeX(p.X) - nx), kEditPointTolerance) &&
        AtMost(std::fabs(self.NormalizeY(p.Y) - ny), kEditPointTolerance))
      return true;
  return false;
}

// Accepts one array of pairs, two equally long arrays of x and y values, a reference to another
// object, or the pairs as separate arguments. Each form is first turned into one list of pairs.
bool HasPointsInOrder(TKRVXYGraphEditObject& self, const Variant& args) {
  const VariantArray& list = Args(args);
  if (list.empty()) return false;
  const TQXGraphPtArray vertices = self.GetVertices();
  VariantArray given;
  if (list.size() == 1 && list[0].isArray()) {
    given = list[0].asArray();
  } else if (list.size() == 2 && list[0].isArray() && list[1].isArray() &&
             list[0].asArray().size() == list[1].asArray().size()) {
    // The arrays [1, 2] and [3, 4] stand for the points (1,3) and (2,4).
    for (size_t i = 0; i < list[0].asArray().size(); ++i)
      given.push_back(VarOrderedPairCreate(list[0].asArray()[i], list[1].asArray()[i]));
  } else if (list.size() == 1 && TKRVXYGraphEditObject::IsObjectReference(list[0])) {
    TKRVXYGraphEditObject* other = self.FindObject(list[0]);
    if (!other) return false;
    for (TQXGraphPt p : other->GetVertices()) given.push_back(PairOf(p));
  } else {
    given = list;
  }
  // The counts must agree, so a correct beginning of the vertex list is not enough; this also
  // keeps vertices[i] within bounds.
  if (given.size() != vertices.size()) return false;
  for (size_t i = 0; i < given.size(); ++i) {
    TQXGraphPt p;
    if (!PointOf(given[i], p) || !self.SamePoint(p, vertices[i])) return false;
  }
  return true;
}

// Each given point must be some vertex, but not every vertex must be given: one correct corner of
// a triangle is enough, and repeats are accepted.
bool HasVerticesAnyOrder(TKRVXYGraphEditObject& self, const Variant& args) {
  const VariantArray& list = Args(args);
  if (list.empty()) return false;
  const TQXGraphPtArray vertices = self.GetVertices();
  for (const Variant& arg : list) {
    TQXGraphPt p;
    if (!PointOf(arg, p)) return false;
    if (std::none_of(vertices.begin(), vertices.end(), [&](TQXGraphPt v) { return self.SamePoint(p, v); }))
      return false;
  }
  return true;
}

// The order of the names is a code that NamedPoint takes apart, so it must not change on its own.
// An unknown name gives -1, which is outside the 0 .. 7 that NamedPoint understands.
int NamedPointIndex(const QString& name) {
  static const char* const names[] = {"YMinEndPt", "YMaxEndPt", "XMinEndPt", "XMaxEndPt",
                                      "YMinPt",    "YMaxPt",    "XMinPt",    "XMaxPt"};
  for (int i = 0; i < 8; ++i)
    if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool NamedPoint(TKRVXYGraphEditObject& self, int index, TQXGraphPt& point) {
  const TQXGraphPtArray points = self.GetPointArray();
  if (points.empty()) return false;
  // Within each group of four the first two go by Y and the last two by X; odd numbers ask for the
  // maximum. XMaxPt is 7: 7 % 4 = 3 means X, odd means maximum, and 4 or more means the extremes
  // of the stored points, not the ends.
  const bool byY = index % 4 < 2;
  auto value = [byY](TQXGraphPt p) { return byY ? p.Y : p.X; };
  const bool wantMax = index % 2 == 1;
  if (index < 4) {
    // End points: of the first and the last, ties to the last.
    const TQXGraphPt first = points.front(), last = points.back();
    CheckComparable(value(first), value(last));
    if (wantMax) point = value(last) >= value(first) ? last : first;
    else point = value(last) > value(first) ? first : last;
    return true;
  }
  // Extremes: the first of equal extremes.
  point = points.front();
  for (TQXGraphPt p : points) {
    CheckComparable(value(p), value(point));
    if (wantMax ? value(p) > value(point) : value(p) < value(point)) point = p;
  }
  return true;
}

}  // namespace krv::editobj
