// The rule properties every edit object answers: the base table, validation and the
// base's evaluation of @name.Property(arguments).
#include <cmath>

#include "graph/drawable_geometry.h"
#include "graph/edit_object.h"
#include "graph/edit_object_support.h"

namespace krv {

using namespace editobj;

namespace {

// Dotted names have entries of their own because validation compares the whole name, while
// GetBaseProperty splits it at the dot. A minimum of -1 is below any argument count, so those
// entries are never refused for too few arguments.
const TKRVPropInfo kBaseProps[] = {
    {"HasPoint", 2},
    {"IsRightOf", 1},
    {"IsLeftOf", 1},
    {"IsAbove", 1},
    {"IsBelow", 1},
    {"YMinEndPt", 0},
    {"YMaxEndPt", 0},
    {"XMinEndPt", 0},
    {"XMaxEndPt", 0},
    {"YMinPt", 0},
    {"YMaxPt", 0},
    {"XMinPt", 0},
    {"XMaxPt", 0},
    {"YMinEndPt.x", 0},
    {"YMaxEndPt.x", 0},
    {"XMinEndPt.x", 0},
    {"XMaxEndPt.x", 0},
    {"YMinPt.x", 0},
    {"YMaxPt.x", 0},
    {"XMinPt.x", 0},
    {"XMaxPt.x", 0},
    {"YMinEndPt.y", 0},
    {"YMaxEndPt.y", 0},
    {"XMinEndPt.y", 0},
    {"XMaxEndPt.y", 0},
    {"YMinPt.y", 0},
    {"YMaxPt.y", 0},
    {"XMinPt.y", 0},
    {"XMaxPt.y", 0},
    {"PassesThrough", 1},
    {"X", 1},
    {"Y", 1},
    {"FofX", 1},
    {"FofY", 1},
    {"Intersects", 1},
    {"MidPt", 0},
    {"MidPt.x", 0},
    {"MidPt.y", 0},
    {"IntPt", 0},
    {"IntPt.x", 0},
    {"IntPt.y", 0},
    {"XIntercept", 0},
    {"YIntercept", 0},
    {"HasVertices", -1},
    {"HasNegativeXIntercept", 0},
    {"HasNegativeYIntercept", 0},
    {"HasPositiveXIntercept", 0},
    {"HasPositiveYIntercept", 0},
    {"IsTangentTo", 1},
    {"IsDashed", 0},
    {"IsSolid", 0},
    {"HasNoInflections", 0},
    {"SlopeIncreasingDecreasing", 0},
    {"SlopeDecreasingIncreasing", 0},
    {"HasPoints", -1},
    {"IsEqual", 1},
};
static_assert(std::size(kBaseProps) == 56);


}  // namespace

void TKRVXYGraphEditObject::CollectPropTables(std::vector<TKRVPropTable>&) const {}

// The first entry with the name decides, and the base table comes last, so a class can relax a
// base rule. X needs one argument in the base table but none in the point's table, so a point
// accepts X without arguments.
void TKRVXYGraphEditObject::ValidateProperty(const QString& propName, int argCount) {
  std::vector<TKRVPropTable> tables;
  CollectPropTables(tables);
  tables.push_back(kBaseProps);
  for (const TKRVPropTable& table : tables)
    for (const TKRVPropInfo& info : table) {
      if (!SameName(propName, info.Name)) continue;
      if (info.Minimum > argCount) RaiseTooFewArguments(propName, info.Minimum);
      return;
    }
  RaiseInvalidProperty(propName);
}

void TKRVXYGraphEditObject::GetProperty(const QString& propName, const Variant& args, Variant& result) {
  GetBaseProperty(propName, args, result);
}

// Clears result and leaves it empty for a name it does not know, without raising; derived classes
// rely on that to try their own properties next. The name is split at the first dot, so "MidPt.x"
// becomes prop "MidPt" and sub "x".
void TKRVXYGraphEditObject::GetBaseProperty(const QString& propName, const Variant& args, Variant& result) {
  result = Variant();
  const VariantArray& list = Args(args);
  const int count = static_cast<int>(list.size());
  const qsizetype dot = propName.indexOf(u'.');
  const QString prop = dot < 0 ? propName : propName.left(dot);
  const QString sub = dot < 0 ? QString() : propName.mid(dot + 1);
  auto need = [&](int minimum) {
    if (count < minimum) RaiseTooFewArguments(propName, minimum);
  };
  // Set only for properties whose arguments, if given, are values to compare the point with. IntPt
  // leaves it false because its argument names what to intersect with.
  bool pointValued = false;

  if (prop.isEmpty()) {
    result = QStringLiteral("@") + Name;
  } else if (SameName(prop, "HasPoint")) {
    need(2);
    result = HasPointAt(*this, list[0].toDouble(), list[1].toDouble());
  } else if (SameName(prop, "IsRightOf") || SameName(prop, "IsLeftOf") || SameName(prop, "IsAbove") || SameName(prop, "IsBelow")) {
    need(1);
    // The kinds are paired so that flipping the lowest bit gives the opposite side: 0 and 1 are
    // right and left, 2 and 3 above and below. The point's SideTest depends on this.
    const int kind = SameName(prop, "IsRightOf") ? 0 : SameName(prop, "IsLeftOf") ? 1 : SameName(prop, "IsAbove") ? 2 : 3;
    SideTest(kind, list[0], result);
  } else if (const int index = NamedPointIndex(prop); index >= 0) {
    TQXGraphPt point;
    // If the object has no such point, result stays empty.
    if (NamedPoint(*this, index, point)) result = PairOf(point);
    pointValued = true;
  } else if (SameName(prop, "Y")) {
    need(1);
    result = YAt(XOf(list[0]));
  } else if (SameName(prop, "X")) {
    need(1);
    result = XAt(YOf(list[0]));
  } else if (SameName(prop, "FofY")) {
    need(1);
    const double y = YOf(list[0]);
    result = PairOf({XAt(y), y});
  } else if (SameName(prop, "FofX")) {
    need(1);
    const double x = XOf(list[0]);
    result = PairOf({x, YAt(x)});
  } else if (SameName(prop, "PassesThrough")) {
    TQXGraphPt p;
    // The table's minimum of 1 admits the single-point form. The form with separate x and y is
    // checked here, so one argument that is not a point raises the error asking for two.
    if (count == 1 && PointOf(list[0], p)) {
      PassesThrough(Variant(p.X), Variant(p.Y), result);
    } else {
      if (count != 2) RaiseTooFewArguments(propName, 2);
      PassesThrough(list[0], list[1], result);
    }
  } else if (SameName(prop, "Intersects")) {
    need(1);
    result = EditObjectIntersects(*this, args);
  } else if (SameName(prop, "HasVertices")) {
    result = HasVerticesAnyOrder(*this, args);
  } else if (SameName(prop, "MidPt")) {
    MidPt(result);
    pointValued = true;
  } else if (SameName(prop, "IntPt")) {
    need(1);
    EditObjectIntersectionPoint(*this, args, result);
  } else if (SameName(prop, "XIntercept") || SameName(prop, "YIntercept")) {
    const double v = SameName(prop, "XIntercept") ? XIntercept() : YIntercept();
    // NaN means there is no intercept and leaves result empty; the sign tests further down turn
    // the same NaN into false.
    if (!std::isnan(v)) result = v;
  } else if (SameName(prop, "IsConcave")) {
    result = IsConcave();
  } else if (SameName(prop, "IsConvex")) {
    result = IsConvex();
  } else if (SameName(prop, "HasNegativeXIntercept") || SameName(prop, "HasPositiveXIntercept") ||
             SameName(prop, "HasNegativeYIntercept") || SameName(prop, "HasPositiveYIntercept")) {
    const bool ofX = SameName(prop, "HasNegativeXIntercept") || SameName(prop, "HasPositiveXIntercept");
    const bool negative = SameName(prop, "HasNegativeXIntercept") || SameName(prop, "HasNegativeYIntercept");
    const double v = ofX ? XIntercept() : YIntercept();
    // An intercept of exactly 0 is neither negative nor positive.
    result = std::isnan(v) ? false : (negative ? v < 0 : v > 0);
  } else if (SameName(prop, "IsTangentTo")) {
    need(1);
    IsTangentTo(args, result);
  } else if (SameName(prop, "IsDashed")) {
    result = LineStyle == 1;
  } else if (SameName(prop, "IsSolid")) {
    result = LineStyle != 1;
  } else if (SameName(prop, "HasNoInflections")) {
    result = HasNoInflections();
  } else if (SameName(prop, "SlopeIncreasingDecreasing")) {
    result = SlopeIncreasingDecreasing();
  } else if (SameName(prop, "SlopeDecreasingIncreasing")) {
    result = SlopeDecreasingIncreasing();
  } else if (SameName(prop, "HasPoints")) {
    result = HasPointsInOrder(*this, args);
  } else if (SameName(prop, "IsEqual")) {
    IsEqual(args, result);
  }

  TQXGraphPt point;
  // With arguments, a point property turns from a value into a test. One argument is compared with
  // the point, or with just one coordinate if sub is x or y; two arguments ask whether the point
  // lies on the segment between them. Without arguments the point itself is kept.
  if (pointValued && PointOf(result, point)) {
    auto xAgrees = [&](double x) {
      return AtMost(std::fabs(NormalizeX(point.X) - NormalizeX(x)), kEditPointTolerance);
    };
    auto yAgrees = [&](double y) {
      return AtMost(std::fabs(NormalizeY(point.Y) - NormalizeY(y)), kEditPointTolerance);
    };
    if (count == 1) {
      TQXGraphPt given;
      if (SameName(sub, "x")) result = xAgrees(XOf(list[0]));
      else if (SameName(sub, "y")) result = yAgrees(YOf(list[0]));
      else if (sub.isEmpty()) result = PointOf(list[0], given) && xAgrees(given.X) && yAgrees(given.Y);
    } else if (count == 2) {
      TQXGraphPt a, b;
      // Stays false when either argument does not read as a point.
      bool onSegment = false;
      if (PointOf(list[0], a) && PointOf(list[1], b)) {
        const TQXGraphPt p = Normalize(point);
        onSegment = AtMost(SegmentDistance(Normalize(a), Normalize(b), false, p.X, p.Y), kEditPointTolerance);
      }
      result = onSegment;
    }
  }
  // Runs last so that it picks a coordinate only from a result that is still a point; the tests
  // above have already replaced theirs with a boolean. A midpoint of (3, 5) gives 5 for "MidPt.y".
  // This step also serves IntPt, FofX and FofY.
  if (PointOf(result, point)) {
    if (SameName(sub, "x")) result = point.X;
    else if (SameName(sub, "y")) result = point.Y;
  }
}

}  // namespace krv
