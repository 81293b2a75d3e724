// The circle and the parabola: rule properties about the curve itself (centre and
// radius, vertex and opening), tangency and their side tests against points.
#include <cmath>

#include "graph/drawable_geometry.h"
#include "graph/edit_object_kinds.h"
#include "graph/edit_object_support.h"

namespace krv {

using namespace editobj;

namespace {

const TKRVPropInfo kCircleProps[] = {
    {"HasCenter", 1}, {"HasRadius", 1}, {"CenterX", 0},  {"CenterY", 0},
    {"Radius", 0},    {"Contains", 1},  {"DoesNotContain", 1}, {"IsCircle", 1},
};

// IsVertical and IsHorizontal stand twice; the first match decides.
const TKRVPropInfo kParabolaProps[] = {
    {"IsUp", 0},         {"IsDown", 0},           {"IsLeft", 0},           {"IsRight", 0},
    {"HasVertex", 2},    {"VertexX", 0},          {"VertexY", 0},          {"IsParabola", 3},
    {"IsVertical", 0},   {"IsHorizontal", 0},     {"HasYIntercept", 1},    {"Slope", 0},
    {"HasSlope", 1},     {"IsHorizontal", 0},     {"IsVertical", 0},       {"HasNegativeSlope", 0},
    {"HasPositiveSlope", 0}, {"HasZeroSlope", 0}, {"HasInfSlope", 0},      {"IsParallelTo", 1},
    {"IsLinear", 0},     {"IsLine", 2},           {"IsConcave", 0},        {"IsConvex", 0},
};

// Whether a curve crosses the box around `at`: `difference` of each corner, in the order
// (-,-), (-,+), (+,-), (+,+); a first corner exactly on it counts, four of one sign do not.
template <class Difference>
bool CrossesBox(TQXGraphPt at, double tX, double tY, Difference difference) {
  // Only the corners are evaluated, and differing signs mean the curve runs between them. For a
  // circle of radius 5 about (0,0) and a box of 0.3 around (3,4), corner (2.7,3.7) gives about
  // -0.42 and (3.3,4.3) about +0.42, so it crosses.
  const TQXGraphPt corners[] = {{at.X - tX, at.Y - tY}, {at.X - tX, at.Y + tY}, {at.X + tX, at.Y - tY},
                                {at.X + tX, at.Y + tY}};
  double e[4];
  for (int i = 0; i < 4; ++i) {
    e[i] = difference(corners[i]);
    CheckComparable(e[i], 0);
  }
  if (e[0] == 0) return true;
  if (e[0] > 0) return !(e[1] > 0 && e[2] > 0 && e[3] > 0);
  return !(e[1] < 0 && e[2] < 0 && e[3] < 0);
}

// The single point of an object a reference names, when it has exactly one.
bool SinglePointOf(TKRVXYGraphEditObject& self, const Variant& arg, TQXGraphPt& point) {
  // An argument that is no reference, or names nothing, gives false and leaves point as it was;
  // the side tests then fall back to the base class.
  TKRVXYGraphEditObject* other = self.FindObject(arg);
  if (!other) return false;
  const TQXGraphPtArray points = other->GetPoints();
  if (points.size() != 1) return false;
  point = points[0];
  return true;
}

double WithinRange(const EditObjectRanges& r, bool alongX) {
  // Turns the normalised tolerance back into axis units: 0.3 on an axis from 0 to 10, 3 on one
  // from 0 to 100.
  return kEditPointTolerance * (alongX ? r.XMax - r.XMin : r.YMax - r.YMin);
}

}  // namespace

// ---- circle

void TKRVXYGraphEditCircle::CollectPropTables(std::vector<TKRVPropTable>& tables) const {
  tables.push_back(kCircleProps);
}

double TKRVXYGraphEditCircle::Radius() const {
  // Measured in axis units, not normalised: centre (0,0) and second point (3,4) give 5.
  const TQXGraphPt c = Center(), p = GetPoint(1).GetXY();
  return std::hypot(p.X - c.X, p.Y - c.Y);
}

void TKRVXYGraphEditCircle::PassesThrough(const Variant& x, const Variant& y, Variant& result) {
  const TQXGraphPt c = Center();
  const double d = std::hypot(x.toDouble() - c.X, y.toDouble() - c.Y);
  // The axis minimum cancels in the difference, leaving the gap between radius and distance over
  // the x range. With x from 0 to 10 and radius 5, a distance of 5.2 gives 0.02 and passes.
  result = AtMost(std::fabs(NormalizeX(Radius()) - NormalizeX(d)), kEditPointTolerance);
}

void TKRVXYGraphEditCircle::SideTest(int kind, const Variant& arg, Variant& result) {
  TQXGraphPt p;
  if (!SinglePointOf(*this, arg, p)) {
    TKRVXYGraphEditObject::SideTest(kind, arg, result);
    return;
  }
  const TQXGraphPt c = Center();
  const double r = Radius(), s = ScaleX(0.0001), t = ScaleY(0.0001);
  // The circle's nearest edge is compared, so the whole circle must lie on the asked side: about
  // (5,5) with radius 2 it is right of a point at x 2, but neither left nor right of one at x 4.
  switch (kind) {
    case 0: result = Below(p.X + s, c.X - r); break;
    case 1: result = Below(c.X + r, p.X - s); break;
    case 2: result = Below(p.Y + t, c.Y - r); break;
    default: result = Below(c.Y + r, p.Y - t); break;
  }
}

void TKRVXYGraphEditCircle::IsTangentTo(const Variant& args, Variant& result) {
  result = false;
  const VariantArray& list = Args(args);
  TKRVXYGraphEditObject* other = list.size() == 1 ? FindObject(list[0]) : nullptr;
  if (!other) return;
  const TQXGraphPtArray points = Normalized(other->GetDrawnPoints());
  const TQXGraphPt c = Normalize(Center()), p = Normalize(GetPoint(1).GetXY());
  const double h = c.X, k = c.Y, r = std::hypot(p.X - c.X, p.Y - c.Y);
  // Each pair of neighbouring drawn points is taken as an endless line, so where the segment
  // begins and ends plays no part. Fewer than two points leave the result false.
  for (size_t j = 1; j < points.size(); ++j) {
    const double dx = points[j].X - points[j - 1].X, dy = points[j].Y - points[j - 1].Y;
    bool tangent;
    if (std::fabs(dx) > 1e-16) {
      // A line y = mx + b touches the circle when its distance from the centre equals r; squaring
      // that gives (b - k + mh)^2 = (m^2 + 1)r^2, without a root or a division. With centre
      // (0.5,0.5), r 0.2 and the level line y = 0.7, both sides are 0.04.
      const double m = dy / dx, b = points[j].Y - m * points[j].X;
      tangent = AtMost(std::fabs(std::pow(b - k + m * h, 2) - (m * m + 1) * r * r), kEditPointTolerance);
    } else {
      tangent = AtMost(std::fabs(points[j].X - (h + r)), kEditPointTolerance) ||
                AtMost(std::fabs(points[j].X - (h - r)), kEditPointTolerance);
    }
    if (tangent) {
      result = true;
      return;
    }
  }
}

void TKRVXYGraphEditCircle::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  // The base goes first and a non-empty result ends the call, so a name the base answers does not
  // reach the branches below.
  GetBaseProperty(propName, args, result);
  if (!result.isEmpty()) return;
  const VariantArray& list = Args(args);
  auto need = [&](int minimum) {
    if (static_cast<int>(list.size()) < minimum) RaiseTooFewArguments(propName, minimum);
  };
  const TQXGraphPt c = Center();
  if (SameName(propName, "HasCenter")) {
    need(2);
    // Each axis is tested alone: on axes from 0 to 10 a centre (5,5) matches (5.25,5.25), 0.025
    // off either way, although the straight distance is about 0.035.
    result = AtMost(std::fabs(NormalizeX(c.X) - NormalizeX(list[0].toDouble())), kEditPointTolerance) &&
             AtMost(std::fabs(NormalizeY(c.Y) - NormalizeY(list[1].toDouble())), kEditPointTolerance);
  } else if (SameName(propName, "HasRadius")) {
    need(1);
    result = AtMost(std::fabs(NormalizeX(Radius()) - NormalizeX(list[0].toDouble())), kEditPointTolerance);
  } else if (SameName(propName, "CenterX")) {
    result = c.X;
  } else if (SameName(propName, "CenterY")) {
    result = c.Y;
  } else if (SameName(propName, "Radius")) {
    result = Radius();
  } else if (SameName(propName, "Contains") || SameName(propName, "DoesNotContain")) {
    need(1);
    // DoesNotContain is not the negation of Contains: it needs every point outside, so an object
    // with points on both sides fails both tests.
    const bool inside = SameName(propName, "Contains");
    const double limit = inside ? Radius() - ScaleX(0.005) : Radius() + ScaleX(0.005);
    auto holds = [&](TQXGraphPt p) {
      const double d = std::hypot(p.X - c.X, p.Y - c.Y);
      return inside ? AtMost(d, limit) : AtMost(limit, d);
    };
    TQXGraphPt p;
    if (TKRVXYGraphEditObject* other = FindObject(list[0])) {
      const TQXGraphPtArray points = other->GetPoints();
      // Only the points GetPoints returns are tested, and an object without points passes either
      // test.
      result = std::all_of(points.begin(), points.end(), holds);
    } else {
      result = PointOf(list[0], p) && holds(p);
    }
  } else if (SameName(propName, "IsCircle")) {
    need(2);
    TQXGraphPt centre;
    if (!PointOf(list[0], centre)) {
      result = false;
      return;
    }
    const double r = list[1].toDouble();
    const EditObjectRanges ranges = Ranges();
    const double tX = WithinRange(ranges, true), tY = WithinRange(ranges, false);
    if (!AtMost(std::fabs(c.X - centre.X), tX) || !AtMost(std::fabs(c.Y - centre.Y), tY)) {
      result = false;
      return;
    }
    // The radius is judged by whether the required circle runs through the tolerance box around
    // the drawn second point. For centre (0,0), radius 5 and a box of 0.3, the point (3,4.2)
    // matches and (3,5) does not.
    result = CrossesBox(GetPoint(1).GetXY(), tX, tY,
                        [&](TQXGraphPt q) { return std::hypot(q.X - centre.X, q.Y - centre.Y) - r; });
  } else {
    RaiseInvalidProperty(propName);
  }
}

// ---- parabola

void TKRVXYGraphEditParabola::CollectPropTables(std::vector<TKRVPropTable>& tables) const {
  tables.push_back(kParabolaProps);
}

double TKRVXYGraphEditParabola::Focal() const {
  // Solves (x - h)^2 = 4f(y - k) for f at the through point: vertex (0,0) and (2,4) give 4 / 16 =
  // 0.25. The sign carries the direction, positive for up or right, and a through point level with
  // an upright vertex makes the divisor zero.
  const TQXGraphPt v = Vertex(), p = Through();
  if (Orientation == ptLeftRight) return CheckedDivide((p.Y - v.Y) * (p.Y - v.Y), 4 * (p.X - v.X));
  return CheckedDivide((p.X - v.X) * (p.X - v.X), 4 * (p.Y - v.Y));
}

bool TKRVXYGraphEditParabola::IsLevelPair() const {
  const TQXGraphPt v = Vertex(), p = Through();
  // X must differ exactly, so coinciding points are not a level pair, while Y may differ by the
  // tolerance. Points close together in both directions can be level and plumb at once.
  return v.X != p.X && AtMost(std::fabs(p.Y - v.Y), WithinRange(Ranges(), false));
}

bool TKRVXYGraphEditParabola::IsPlumbPair() const {
  const TQXGraphPt v = Vertex(), p = Through();
  return AtMost(std::fabs(p.X - v.X), WithinRange(Ranges(), true)) && v.Y != p.Y;
}

bool TKRVXYGraphEditParabola::OpensUp() const { return Orientation == ptUpDown && Below(Vertex().Y, Through().Y); }
bool TKRVXYGraphEditParabola::OpensDown() const { return Orientation == ptUpDown && Below(Through().Y, Vertex().Y); }
bool TKRVXYGraphEditParabola::OpensLeft() const {
  return Orientation == ptLeftRight && Below(Through().X, Vertex().X);
}
bool TKRVXYGraphEditParabola::OpensRight() const {
  return Orientation == ptLeftRight && Below(Vertex().X, Through().X);
}

TQXGraphPtArray TKRVXYGraphEditParabola::GetPoints() {
  const EditObjectRanges r = Ranges();
  return ParabolaPoints(Orientation, Vertex(), Through(), r.XMin, r.XMax, r.YMin, r.YMax);
}

double TKRVXYGraphEditParabola::XAt(double y) {
  // The defining points answer with their own coordinates before the base class is asked. An
  // upright parabola with vertex (0,0) and through point (2,4) meets y = 4 twice; XAt(4) returns
  // 2, the side of the through point.
  if (SameRelative(y, Vertex().Y)) return Vertex().X;
  if (SameRelative(y, Through().Y)) return Through().X;
  return TKRVXYGraphEditObject::XAt(y);
}

double TKRVXYGraphEditParabola::YAt(double x) {
  if (SameRelative(x, Vertex().X)) return Vertex().Y;
  if (SameRelative(x, Through().X)) return Through().Y;
  return TKRVXYGraphEditObject::YAt(x);
}

void TKRVXYGraphEditParabola::PassesThrough(const Variant& xArg, const Variant& yArg, Variant& result) {
  const EditObjectRanges r = Ranges();
  // Sideways the same tests run with x and y exchanged.
  const bool side = Orientation == ptLeftRight;
  auto swap = [side](TQXGraphPt p) { return side ? TQXGraphPt{p.Y, p.X} : p; };
  const TQXGraphPt v = swap(Vertex()), p = swap(Through()), at = swap({xArg.toDouble(), yArg.toDouble()});
  // The tolerances are exchanged along with the coordinates: for a sideways curve on x from 0 to
  // 10 and y from 0 to 100, tX is 3 and tY is 0.3.
  const double tX = WithinRange(r, !side), tY = WithinRange(r, side);
  // With both points level the focal division would have a zero divisor; the shape counts as a
  // level line through the vertex, and at.X is not looked at.
  if (AtMost(std::fabs(p.Y - v.Y), 1e-6)) {
    result = AtMost(at.Y - tY, v.Y) && AtMost(v.Y, at.Y + tY);
    return;
  }
  const double focal = CheckedDivide((p.X - v.X) * (p.X - v.X), 4 * (p.Y - v.Y));
  if (AtMost(std::fabs(focal), 1e-6)) {
    // The vertical ray from the vertex through the point.
    const bool inX = AtMost(at.X - tX, v.X) && AtMost(v.X, at.X + tX);
    // The ray runs towards the through point, and a point may lie up to tY behind the vertex: from
    // (5,2) through (5,8) with a tolerance of 0.3, (5,1.8) passes and (5,1) does not.
    result = inX && ((v.Y >= p.Y && v.Y >= at.Y - tY) || (v.Y < p.Y && v.Y <= at.Y + tY));
    return;
  }
  result = CrossesBox(at, tX, tY, [&](TQXGraphPt q) {
    return CheckedDivide((q.X - v.X) * (q.X - v.X), 4 * focal) + v.Y - q.Y;
  });
}

namespace {

// Inside (1) or outside (0) the opening, for the point (px, py); errors give false.
bool InOpening(TKRVXYGraphEditParabola& parabola, TQXGraphPt q, bool inside) {
  try {
    const bool side = parabola.Orientation == ptLeftRight;
    const TQXGraphPt v = parabola.Vertex();
    const double focal = parabola.Focal();
    const double s = side ? parabola.ScaleX(kEditPointTolerance) : parabola.ScaleY(kEditPointTolerance);
    // c is the curve's value minus the point's along the opening axis. For y = x^2 the point (1,3)
    // gives 1 - 3 = -2 and lies inside, (1,0) gives 1 and lies outside. A negative focal turns the
    // signs round.
    const double c = side ? CheckedDivide((q.Y - v.Y) * (q.Y - v.Y), 4 * focal) + v.X - q.X
                          : CheckedDivide((q.X - v.X) * (q.X - v.X), 4 * focal) + v.Y - q.Y;
    const bool opensPositive = focal > 0;
    if (inside) return opensPositive ? Below(c, -s) : Below(s, c);
    return opensPositive ? Below(s, c) : Below(c, -s);
  } catch (const KrvError&) {
    return false;
  }
}

}  // namespace

void TKRVXYGraphEditParabola::SideTest(int kind, const Variant& arg, Variant& result) {
  TQXGraphPt q;
  if (!SinglePointOf(*this, arg, q)) {
    TKRVXYGraphEditObject::SideTest(kind, arg, result);
    return;
  }
  // The result stays empty when the parabola opens in none of the four directions, as with an
  // upright pair at one height.
  result = Variant();
  const TQXGraphPt v = Vertex();
  const bool up = OpensUp(), down = OpensDown(), left = OpensLeft(), right = OpensRight();
  const bool vertical = up || down, horizontal = left || right;
  switch (kind) {
    case 0:
      // The parabola is right of a point that lies inside a curve opening left or outside one
      // opening right. Outside an upright curve can be either side, so the point must also be left
      // of the vertex, as (-2,1) is for y = x^2.
      if (left) result = InOpening(*this, q, true);
      else if (right) result = InOpening(*this, q, false);
      else if (vertical) result = InOpening(*this, q, false) && Below(q.X - v.X, -ScaleX(kEditPointTolerance));
      break;
    case 1:
      if (left) result = InOpening(*this, q, false);
      else if (right) result = InOpening(*this, q, true);
      else if (vertical) result = InOpening(*this, q, false) && Below(ScaleX(kEditPointTolerance), q.X - v.X);
      break;
    case 2:
      if (up) result = InOpening(*this, q, false);
      else if (down) result = InOpening(*this, q, true);
      else if (horizontal) result = InOpening(*this, q, false) && Below(q.Y - v.Y, -ScaleY(kEditPointTolerance));
      break;
    default:
      if (up) result = InOpening(*this, q, true);
      else if (down) result = InOpening(*this, q, false);
      else if (horizontal) result = InOpening(*this, q, false) && Below(ScaleY(kEditPointTolerance), q.Y - v.Y);
      break;
  }
}

void TKRVXYGraphEditParabola::IsTangentTo(const Variant& args, Variant& result) {
  result = false;
  const VariantArray& list = Args(args);
  TKRVXYGraphEditObject* other = list.size() == 1 ? FindObject(list[0]) : nullptr;
  if (!other) return;
  const TQXGraphPtArray points = Normalized(other->GetDrawnPoints());
  const TQXGraphPt v = Normalize(Vertex()), through = Normalize(Through());
  const double p = Orientation == ptLeftRight
                       ? CheckedDivide((through.Y - v.Y) * (through.Y - v.Y), 4 * (through.X - v.X))
                       : CheckedDivide((through.X - v.X) * (through.X - v.X), 4 * (through.Y - v.Y));
  for (size_t j = 1; j < points.size(); ++j) {
    const double dx = points[j].X - points[j - 1].X, dy = points[j].Y - points[j - 1].Y;
    bool tangent = false;
    if (!(std::fabs(dx) > 1e-16)) {
      // An upright line can touch only a sideways parabola, and only at its vertex.
      tangent = Orientation == ptLeftRight && AtMost(std::fabs(points[j].X - v.X), kEditPointTolerance);
    } else {
      const double m = dy / dx, b = points[j].Y - m * points[j].X;
      // The value is zero when putting y = mx + b into the curve leaves a quadratic with a double
      // root, so that they touch once. For an upright curve with vertex (0.5,0.5) and p 0.1, the
      // line y = x - 0.1 gives 0.1 - 0.1 + 0.5 - 0.5 = 0.
      const double e = Orientation == ptLeftRight ? p - b * m - m * m * v.X + m * v.Y : m * m * p + b + m * v.X - v.Y;
      tangent = AtMost(std::fabs(e), 0.0009);
    }
    if (tangent) {
      result = true;
      return;
    }
  }
}

void TKRVXYGraphEditParabola::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  GetBaseProperty(propName, args, result);
  if (!result.isEmpty()) return;
  const VariantArray& list = Args(args);
  auto need = [&](int minimum) {
    if (static_cast<int>(list.size()) < minimum) RaiseTooFewArguments(propName, minimum);
  };
  const TQXGraphPt v = Vertex(), through = Through();
  const EditObjectRanges ranges = Ranges();
  const double tX = WithinRange(ranges, true), tY = WithinRange(ranges, false);
  if (SameName(propName, "IsUp")) {
    result = OpensUp();
  } else if (SameName(propName, "IsDown")) {
    result = OpensDown();
  } else if (SameName(propName, "IsLeft")) {
    result = OpensLeft();
  } else if (SameName(propName, "IsRight")) {
    result = OpensRight();
  } else if (SameName(propName, "IsVertical")) {
    // For a degenerate pair the lie of the two points decides, not Orientation; otherwise the
    // direction of opening does.
    result = IsDegenerate() ? IsPlumbPair() : OpensUp() || OpensDown();
  } else if (SameName(propName, "IsHorizontal")) {
    result = IsDegenerate() ? IsLevelPair() : OpensLeft() || OpensRight();
  } else if (SameName(propName, "HasVertex")) {
    need(2);
    result = AtMost(std::fabs(NormalizeX(v.X) - NormalizeX(list[0].toDouble())), kEditPointTolerance) &&
             AtMost(std::fabs(NormalizeY(v.Y) - NormalizeY(list[1].toDouble())), kEditPointTolerance);
  } else if (SameName(propName, "VertexX")) {
    result = v.X;
  } else if (SameName(propName, "VertexY")) {
    result = v.Y;
  } else if (SameName(propName, "IsParabola")) {
    need(3);
    const QString axis = list[0].isString() ? list[0].asString() : QString();
    const bool upright = SameName(axis, "V");
    if (!upright && !SameName(axis, "H")) throw KrvError("IsParabola test needs \"H\" or \"V\" as first argument");
    TQXGraphPt hk;
    const double a = list[2].toDouble();
    if (!PointOf(list[1], hk) || Orientation != (upright ? ptUpDown : ptLeftRight) ||
        !AtMost(std::fabs(v.X - hk.X), tX) || !AtMost(std::fabs(v.Y - hk.Y), tY)) {
      result = false;
      return;
    }
    // The given curve must run through the tolerance box around the through point, so the
    // coefficient a needs no tolerance of its own.
    result = CrossesBox(through, tX, tY, [&](TQXGraphPt q) {
      return upright ? a * (q.X - hk.X) * (q.X - hk.X) + hk.Y - q.Y : a * (q.Y - hk.Y) * (q.Y - hk.Y) + hk.X - q.X;
    });
  } else if (SameName(propName, "HasSlope")) {
    need(1);
    // Only a level pair has a slope here, and it is 0, so another given number fails.
    result = std::fabs(static_cast<float>(list[0].toDouble())) <= 1e-4f && IsLevelPair();
  } else if (SameName(propName, "HasYIntercept")) {
    need(1);
    const float given = static_cast<float>(list[0].toDouble()), vy = static_cast<float>(v.Y);
    const bool equal = given == vy || std::fabs(given - vy) <= 1e-4f * std::max(std::fabs(given), std::fabs(vy));
    // A sideways level pair is a ray from the vertex through the other point, so it must head for
    // the y axis: vertex x 3 with through x 1 holds, with through x 5 it does not.
    if (!IsLevelPair() || !equal) result = false;
    else if (Orientation == ptUpDown) result = true;
    else result = (v.X > 0 && through.X < v.X) || (v.X < 0 && through.X > v.X) || v.X == 0;
  } else if (SameName(propName, "Slope")) {
    if (IsLevelPair()) result = 0.0;
  } else if (SameName(propName, "HasPositiveSlope") || SameName(propName, "HasNegativeSlope")) {
    result = false;
  } else if (SameName(propName, "HasZeroSlope")) {
    result = IsLevelPair();
  } else if (SameName(propName, "HasInfSlope")) {
    result = IsPlumbPair();
  } else if (SameName(propName, "IsParallelTo")) {
    if (list.size() != 1 && list.size() != 2) RaiseTooFewArguments(propName, 1);
    if (IsDegenerate()) IsParallelToTest(*this, propName, v, through, args, result);
    else result = false;
  } else if (SameName(propName, "IsLinear")) {
    result = IsDegenerate();
  } else if (SameName(propName, "IsLine")) {
    need(2);
    result = IsLevelPair() && IsLineTest(*this, v, through, list[0].toDouble(), list[1].toDouble());
  } else {
    RaiseInvalidProperty(propName);
  }
}

}  // namespace krv
