#pragma once

// Small helpers the edit objects share when they read rule arguments and compare.

#include <algorithm>
#include <cmath>

#include "core/float_checks.h"
#include "core/ordered_pair.h"
#include "core/segment_intersection.h"
#include "core/variant.h"

namespace krv::editobj {

// The argument list: the array's items, or none for an empty Variant.
const VariantArray& Args(const Variant& args);
inline int ArgCount(const Variant& args) { return static_cast<int>(Args(args).size()); }

// a <= b, a comparison with NaN raising the invalid-operation error.
inline bool AtMost(double a, double b) {
  CheckComparable(a, b);
  return a <= b;
}

// a < b, likewise.
inline bool Below(double a, double b) {
  CheckComparable(a, b);
  return a < b;
}

// Equal to within a relative 1e-12.
inline bool SameRelative(double a, double b) {
  return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

Variant PairOf(TQXGraphPt p);
// The point of an ordered pair; false for any other value.
bool PointOf(const Variant& value, TQXGraphPt& p);
// The x (y) of an ordered pair, else the value itself, as a number.
double XOf(const Variant& value);
double YOf(const Variant& value);

}  // namespace krv::editobj

namespace krv {
class TKRVXYGraphEditObject;
}

namespace krv::editobj {

// The base's rule computations that have no virtual operation of their own.
bool HasPointAt(TKRVXYGraphEditObject& self, double x, double y);
bool HasPointsInOrder(TKRVXYGraphEditObject& self, const Variant& args);
bool HasVerticesAnyOrder(TKRVXYGraphEditObject& self, const Variant& args);
// The index of "YMinEndPt", "YMaxEndPt", "XMinEndPt", "XMaxEndPt", "YMinPt", "YMaxPt",
// "XMinPt", "XMaxPt" (any case), or -1.
int NamedPointIndex(const QString& name);
// That end or extreme point of the defining points; false without points.
bool NamedPoint(TKRVXYGraphEditObject& self, int index, TQXGraphPt& point);
bool EditObjectIntersects(TKRVXYGraphEditObject& self, const Variant& args);
void EditObjectIntersectionPoint(TKRVXYGraphEditObject& self, const Variant& args, Variant& result);

// The line's tests on the segment a-b, also asked of a parabola that is a line.
bool ParallelToPoints(TKRVXYGraphEditObject& self, TQXGraphPt a, TQXGraphPt b, const Variant& p, const Variant& q);
bool ParallelToObject(TKRVXYGraphEditObject& self, TQXGraphPt a, TQXGraphPt b, const Variant& ref);
// IsParallelTo with two points or one object; other counts raise too-few-arguments (1).
void IsParallelToTest(TKRVXYGraphEditObject& self, const QString& propName, TQXGraphPt a, TQXGraphPt b,
                      const Variant& args, Variant& result);
// Both points within 0.03 of y = m x + intercept (and, for a slope, within 0.003 in x).
bool IsLineTest(TKRVXYGraphEditObject& self, TQXGraphPt a, TQXGraphPt b, double m, double intercept);
// The name in any case.
inline bool SameName(const QString& name, const char* known) {
  return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
}

}  // namespace krv::editobj
