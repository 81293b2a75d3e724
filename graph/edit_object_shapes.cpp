// Points and regions, the two curves and the shape kinds (triangle, rectangle, text,
// polygon): their point sets and rule properties.
#include <cmath>

#include "graph/data_spline.h"
#include "graph/drawable_geometry.h"
#include "graph/edit_object_kinds.h"
#include "graph/edit_object_support.h"

namespace krv {

using namespace editobj;

namespace {

// X and Y need no argument here, because a point returns its own coordinates instead of evaluating
// a curve at a given place.
const TKRVPropInfo kPointProps[] = {{"X", 0}, {"Y", 0}, {"HasX", 1}, {"HasY", 1}, {"Intersects", 1}};
// HasSlope has no entry here, unlike in the four-point table, so ValidateProperty refuses it for
// this curve.
const TKRVPropInfo kCurve3Props[] = {
    {"X", 1},           {"Y", 1},           {"HasNegativeSlope", 0}, {"HasPositiveSlope", 0}, {"HasZeroSlope", 0},
    {"HasInfSlope", 0}, {"IsParallelTo", 1}, {"IsHorizontal", 0},    {"IsVertical", 0},       {"IsInvertedUShaped", 0},
    {"IsUShaped", 0},   {"IsConcave", 0},   {"IsConvex", 0},         {"IsLinear", 0},
};
const TKRVPropInfo kCurve4Props[] = {
    {"HasNegativeSlope", 0}, {"HasPositiveSlope", 0}, {"HasZeroSlope", 0}, {"HasInfSlope", 0}, {"IsParallelTo", 1},
    {"HasSlope", 1},         {"IsHorizontal", 0},     {"IsVertical", 0},   {"IsLinear", 0},     {"IsConcave", 0},
    {"IsConvex", 0},         {"IsInvertedUShaped", 0}, {"IsUShaped", 0},
};

// The shape properties both curves answer after the base; false for other names.
template <class Curve>
bool CurveProperty(Curve& curve, const QString& propName, const Variant& args, Variant& result) {
  const VariantArray& list = Args(args);
  // Several names share a kind: IsHorizontal equals HasZeroSlope, and IsVertical equals
  // HasInfSlope. The numbers are those the line passes to SlopeTest and must stay in step with
  // them.
  static const struct {
    const char* name;
    int kind;
  } slopes[] = {{"HasNegativeSlope", 2}, {"HasPositiveSlope", 1}, {"HasZeroSlope", 0},
                {"HasInfSlope", 3},      {"IsHorizontal", 0},     {"IsVertical", 3}};
  for (const auto& s : slopes)
    if (SameName(propName, s.name)) {
      curve.SlopeTest(s.kind, result, 0);
      return true;
    }
  if (SameName(propName, "HasSlope")) {
    // Has to come before list[0] is read, since GetProperty can be reached with an empty list.
    if (list.empty()) curve.RaiseTooFewArguments(propName, 1);
    curve.SlopeTest(4, result, list[0].toDouble());
  } else if (SameName(propName, "IsInvertedUShaped")) {
    result = curve.IsInvertedUShaped();
  } else if (SameName(propName, "IsUShaped")) {
    result = curve.IsUShaped();
  } else if (SameName(propName, "IsParallelTo")) {
    if (list.empty()) curve.RaiseTooFewArguments(propName, 1);
    result = true;
  } else if (SameName(propName, "IsLinear")) {
    result = curve.IsStraight();
  } else if (SameName(propName, "HasNoInflections")) {
    result = curve.HasNoInflections();
  } else {
    return false;
  }
  return true;
}

// The base's properties, and the invalid-property error when they give nothing.
void BaseOrInvalid(TKRVXYGraphEditObject& object, const QString& propName, Variant& result) {
  // Looks only at result, so GetBaseProperty must have run before this is called.
  if (result.isEmpty()) object.RaiseInvalidProperty(propName);
}

}  // namespace

// ---- point and region

void TKRVXYGraphEditPoint::CollectPropTables(std::vector<TKRVPropTable>& tables) const {
  tables.push_back(kPointProps);
}

void TKRVXYGraphEditPoint::SideTest(int kind, const Variant& arg, Variant& result) {
  TKRVXYGraphEditObject* other = FindObject(arg);
  // A reference that finds nothing makes both this cast and the ones below null, so it falls
  // through to the base test.
  auto* line = dynamic_cast<TKRVXYGraphEditLine*>(other);
  // A finite line is left to the base test. An infinite line answers for a point by itself, so the
  // question is not passed back here.
  if ((line && line->Infinite) || dynamic_cast<TKRVXYGraphEditParabola*>(other) ||
      dynamic_cast<TKRVXYGraphEditCircle*>(other)) {
    // The curved or unbounded object knows its sides: ask it the opposite question.
    other->SideTest(kind ^ 1, Variant(QStringLiteral("@") + Name), result);
    return;
  }
  TKRVXYGraphEditObject::SideTest(kind, arg, result);
}

// Intersects, X and Y are settled before the base runs, because the base would read X and Y as
// evaluations that need an argument.
void TKRVXYGraphEditPoint::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  result = Variant();
  const VariantArray& list = Args(args);
  if (SameName(propName, "Intersects")) {
    if (!args.isArray()) RaiseTooFewArguments(propName, 1);
    const TQXGraphPt at = GetPoint(0).GetXY();
    TQXGraphPt q1, q2;
    // The default for arguments that match none of the forms below, such as a reference to an
    // unknown object.
    result = false;
    if (list.size() == 2 && PointOf(list[0], q1) && PointOf(list[1], q2)) {
      const TQXGraphPt p = Normalize(at);
      // Two points stand for the unbounded line through them, so this point may lie beyond either
      // one.
      result = AtMost(SegmentDistance(Normalize(q1), Normalize(q2), true, p.X, p.Y), kEditPointTolerance);
    } else if (!list.empty() && PointOf(list[0], q1)) {
      result = HasPointAt(*this, q1.X, q1.Y);
    } else if (TKRVXYGraphEditObject* other = list.empty() ? nullptr : FindObject(list[0])) {
      other->PassesThrough(Variant(at.X), Variant(at.Y), result);
    }
    return;
  }
  if (SameName(propName, "X")) {
    result = GetPoint(0).GetX();
    return;
  }
  if (SameName(propName, "Y")) {
    result = GetPoint(0).GetY();
    return;
  }
  GetBaseProperty(propName, args, result);
  if (!result.isEmpty()) return;
  const bool ofX = SameName(propName, "HasX");
  // An unknown name is reported before the arguments are looked at, so it gives the
  // invalid-property error even with an empty list.
  if (!ofX && !SameName(propName, "HasY")) RaiseInvalidProperty(propName);
  if (list.empty()) RaiseTooFewArguments(propName, 1);
  const TQXGraphPt p = GetPoint(0).GetXY();
  result = ofX ? AtMost(std::fabs(NormalizeX(p.X) - NormalizeX(XOf(list[0]))), kEditPointTolerance)
               : AtMost(std::fabs(NormalizeY(p.Y) - NormalizeY(YOf(list[0]))), kEditPointTolerance);
}

// ---- three-point curve

void TKRVXYGraphEditCurve3::CollectPropTables(std::vector<TKRVPropTable>& tables) const {
  tables.push_back(kCurve3Props);
}

// Samples a parametric quadratic fitted to the three points. With t running from 0 to 1 the curve
// starts at c and ends at a + b + c; fewer than three points come back unchanged.
TQXGraphPtArray TKRVXYGraphEditCurve3::GetPoints() {
  const TQXGraphPtArray points = GetPointArray();
  if (points.size() < 3) return points;
  const EditObjectRanges r = Ranges();
  // The fit is made in units of the graph's width and height, so the axis scales do not skew it,
  // and the samples are multiplied back by the same w and h. Without a graph both are taken as 20.
  const double w = r.HasGraph ? r.XMax - r.XMin : 20, h = r.HasGraph ? r.YMax - r.YMin : 20;
  auto scaled = [&](TQXGraphPt p) { return TQXGraphPt{CheckedDivide(p.X, w), CheckedDivide(p.Y, h)}; };
  TQXGraphPt a, b, c;
  FitCurve3(scaled(points[0]), scaled(points[1]), scaled(points[2]), a, b, c);
  TQXGraphPtArray samples;
  samples.reserve(100);
  for (int i = 0; i < 100; ++i) {
    const double t = i / 99.0;
    samples.push_back({(a.X * t * t + b.X * t + c.X) * w, (a.Y * t * t + b.Y * t + c.Y) * h});
  }
  return samples;
}

namespace {

// Where P1 lies against the chord P0-P2: below (> 0) or above (< 0).
double Curve3Bend(const TKRVXYGraphEditObject& curve) {
  // Takes the chord's height at P1.X and subtracts P1's height. For (0, 0), (1, 3) and (2, 2) that
  // is 1 * 2 / 2 - 3 = -2, so P1 is above the chord and the curve counts as concave.
  const TQXGraphPt p0 = curve.GetPoint(0).GetXY(), p1 = curve.GetPoint(1).GetXY(), p2 = curve.GetPoint(2).GetXY();
  return CheckedDivide((p1.X - p0.X) * (p2.Y - p0.Y), p2.X - p0.X) - (p1.Y - p0.Y);
}

template <class Test>
bool FalseOnError(Test test) {
  // The chord's slope cannot be computed when its ends share an x. A KrvError raised by the test
  // makes the answer false, so such a curve is neither concave nor convex.
  try {
    return test();
  } catch (const KrvError&) {
    return false;
  }
}

}  // namespace

bool TKRVXYGraphEditCurve3::IsConcave() { return FalseOnError([&] { return Below(Curve3Bend(*this), 0); }); }
bool TKRVXYGraphEditCurve3::IsConvex() { return FalseOnError([&] { return Below(0, Curve3Bend(*this)); }); }

// Compares heights only: 0, 3, 2 passes because the middle is above both ends. Unlike IsConcave it
// needs no division and works for any x positions.
bool TKRVXYGraphEditCurve3::IsInvertedUShaped() const {
  const double y0 = GetPoint(0).GetY(), y1 = GetPoint(1).GetY(), y2 = GetPoint(2).GetY();
  return Below(y0, y1) && Below(y2, y1);
}

bool TKRVXYGraphEditCurve3::IsUShaped() const {
  const double y0 = GetPoint(0).GetY(), y1 = GetPoint(1).GetY(), y2 = GetPoint(2).GetY();
  return Below(y1, y0) && Below(y1, y2);
}

void TKRVXYGraphEditCurve3::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  // IsConcave and IsConvex are answered inside the base, which calls this class's own versions;
  // CurveProperty only sees what the base left empty.
  GetBaseProperty(propName, args, result);
  if (result.isEmpty() && !CurveProperty(*this, propName, args, result)) RaiseInvalidProperty(propName);
}

// ---- four-point curve

void TKRVXYGraphEditCurve4::CollectPropTables(std::vector<TKRVPropTable>& tables) const {
  tables.push_back(kCurve4Props);
}

TQXGraphPtArray TKRVXYGraphEditCurve4::GetPoints() {
  TQXDataSpline spline;
  for (TQXGraphPt p : GetPointArray()) spline.AddPoint(p);
  // Must precede the front and back calls below, which need at least one value.
  if (spline.Count() == 0) return {};
  spline.SetEndCondition(0);
  // Sorting comes before the ends are read, so first and last are the smallest and largest x. The
  // samples therefore run from left to right whatever order the points were placed in.
  spline.SortPoints();
  const double first = spline.XValues().front(), last = spline.XValues().back();
  TQXGraphPtArray samples;
  samples.reserve(100);
  for (int i = 0; i < 100; ++i) {
    const double x = first + i * (last - first) / 99;
    samples.push_back({x, spline.Evaluate(x)});
  }
  return samples;
}

namespace {

// How far P1 and P2 lie below the chord P0-P3.
void Curve4Bends(const TKRVXYGraphEditObject& curve, double& e1, double& e2) {
  // For P0 (0, 0), P3 (3, 3) and P1 (1, 2) the slope is 1 and e1 = 1 * 1 - 2 = -1, so a negative
  // value means the point is above the chord.
  const TQXGraphPt p0 = curve.GetPoint(0).GetXY(), p1 = curve.GetPoint(1).GetXY(), p2 = curve.GetPoint(2).GetXY(),
                   p3 = curve.GetPoint(3).GetXY();
  const double a = CheckedDivide(p3.Y - p0.Y, p3.X - p0.X);
  e1 = (p1.X - p0.X) * a - (p1.Y - p0.Y);
  e2 = (p2.X - p0.X) * a - (p2.Y - p0.Y);
}

}  // namespace

bool TKRVXYGraphEditCurve4::IsConcave() {
  return FalseOnError([&] {
    double e1, e2;
    Curve4Bends(*this, e1, e2);
    // Both inner points must be above the chord. An S-shaped curve with one on each side is
    // neither concave nor convex.
    return Below(e1, 0) && Below(e2, 0);
  });
}

bool TKRVXYGraphEditCurve4::IsConvex() {
  return FalseOnError([&] {
    double e1, e2;
    Curve4Bends(*this, e1, e2);
    return Below(0, e1) && Below(0, e2);
  });
}

bool TKRVXYGraphEditCurve4::IsInvertedUShaped() const {
  const double y0 = GetPoint(0).GetY(), y1 = GetPoint(1).GetY(), y2 = GetPoint(2).GetY(), y3 = GetPoint(3).GetY();
  // Each inner point must be higher than each end, while the order of the two inner points among
  // themselves does not matter.
  return Below(y0, y1) && Below(y0, y2) && Below(y3, y1) && Below(y3, y2);
}

bool TKRVXYGraphEditCurve4::IsUShaped() const {
  const double y0 = GetPoint(0).GetY(), y1 = GetPoint(1).GetY(), y2 = GetPoint(2).GetY(), y3 = GetPoint(3).GetY();
  return Below(y1, y0) && Below(y2, y0) && Below(y1, y3) && Below(y2, y3);
}

void TKRVXYGraphEditCurve4::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  GetBaseProperty(propName, args, result);
  if (result.isEmpty() && !CurveProperty(*this, propName, args, result)) RaiseInvalidProperty(propName);
}

// ---- triangle, rectangle, text: the base, else the invalid-property error

void TKRVXYGraphEditTriangle::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  GetBaseProperty(propName, args, result);
  BaseOrInvalid(*this, propName, result);
}

void TKRVXYGraphEditRectangle::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  GetBaseProperty(propName, args, result);
  BaseOrInvalid(*this, propName, result);
}

// The two stored points are opposite corners. The result walks round the outline without repeating
// the start: (1, 1) and (4, 3) give (1, 1), (1, 3), (4, 3), (4, 1).
TQXGraphPtArray TKRVXYGraphEditRectangle::GetVertices() {
  const TQXGraphPtArray points = GetPointArray();
  if (points.size() < 2) return points;
  const TQXGraphPt a = points[0], b = points[1];
  return {a, {a.X, b.Y}, b, {b.X, a.Y}};
}

void TKRVXYGraphEditText::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  GetBaseProperty(propName, args, result);
  BaseOrInvalid(*this, propName, result);
}

}  // namespace krv
