/*
 * Provides stateless plane arithmetic: coordinate text, lengths, angles, thick segments, powers
 * and corner ordering. Input without a usable result raises an error in several functions instead
 * of yielding infinity or NaN. ThickLinePolygon takes its length from IntVectorLength and so
 * shares its overflow limit.
 */
#include "graph/plane_geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "core/float_checks.h"
#include "platform/errors.h"
#include "platform/rtl/float_format.h"

namespace krv {

QString CoordToStr(double value) {
  if (std::fabs(value) < 1e-6) return QStringLiteral("0");
  QString text = rtl::FloatToStrFixed(value, 4);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    // 2.5000 becomes 2.5, while 3.0000 is first cut to "3." and then to 3.
    if (text.endsWith(u'.')) text.chop(1);
  }
  // A value such as -0.00004 passes the first test but rounds to -0.0000, which the trimming
  // leaves as "-0".
  if (text == QLatin1String("-0")) return QStringLiteral("0");
  return text;
}

double IntVectorLength(int dx, int dy) {
  // Summed in 64 bits so that the limit can be tested at all: 40000 and 40000 give 3200000000,
  // which is above 2147483647 and raises.
  const std::int64_t sum = std::int64_t{dx} * dx + std::int64_t{dy} * dy;
  if (sum > std::numeric_limits<std::int32_t>::max()) throw KrvError("Integer overflow");
  return std::sqrt(static_cast<double>(sum));
}

void ThickLinePolygon(QPoint p1, QPoint p2, double width, TDoublePtList& list) {
  const double len = IntVectorLength(p2.x() - p1.x(), p2.y() - p1.y());
  const double ux = std::fabs(len) <= 1e-12 ? 0 : (p2.x() - p1.x()) / len;
  const double uy = std::fabs(len) <= 1e-12 ? 0 : (p2.y() - p1.y()) / len;
  // Width 3 gives h = 1, so (0, 0) to (10, 0) yields (0, -1), (10, -1), (10, 1), (0, 1). Width 1
  // collapses onto the segment itself.
  const double h = (width - 1) / 2;
  list.AddXY(p1.x() + h * uy, p1.y() - h * ux);
  list.AddXY(p2.x() + h * uy, p2.y() - h * ux);
  list.AddXY(p2.x() - h * uy, p2.y() + h * ux);
  list.AddXY(p1.x() - h * uy, p1.y() + h * ux);
}

double VectorAngle(double dy, double dx) {
  if (dx == 0) return dy > 0 ? std::numbers::pi / 2 : dy < 0 ? 3 * std::numbers::pi / 2 : 0;
  // The arctangent covers only the right half-plane, so dx < 0 adds pi, and dx > 0 with dy < 0
  // adds a full turn: dy = -1, dx = 1 gives 7 pi / 4.
  const double a = std::atan(dy / dx);
  if (dx > 0) return dy >= 0 ? a : a + 2 * std::numbers::pi;
  return a + std::numbers::pi;
}

double ArcCosPositive(double x) {
  if (x == 0) RaiseFloatDivisionByZero();
  return std::atan(std::sqrt(1 - x * x) / x);
}

double Power(double base, double exponent) {
  CheckComparable(base, exponent);
  const double n = std::nearbyint(exponent);
  // An exponent within 1e-6 of a whole number counts as whole, which lets a negative base through:
  // -2 to the power 3 is -8.
  if (std::fabs(n - exponent) < 1e-6 && n <= 100) {
    if (n >= -100) {
      double result = 1;
      const int count = static_cast<int>(std::fabs(n));
      for (int i = 0; i < count; ++i) result = n > 0 ? result * base : CheckedDivide(result, base);
      return CheckFloatResult(result, {base});
    }
    // Far below -100 the loop would only take longer to reach the same value.
    if (base == 0) RaiseFloatDivisionByZero();
    return CheckFloatResult(std::pow(base, n), {base});
  }
  if (base == 0) return 0;
  if (base < 0) RaiseInvalidOperation();
  return CheckFloatResult(std::exp(exponent * std::log(base)), {base, exponent});
}

void NormalizedRect(QPoint p1, QPoint p2, int& left, int& top, int& right, int& bottom) {
  left = std::min(p1.x(), p2.x());
  right = std::max(p1.x(), p2.x());
  top = std::min(p1.y(), p2.y());
  bottom = std::max(p1.y(), p2.y());
}

void SortCorners(TDoublePoint& p1, TDoublePoint& p2) {
  if (p1.x > p2.x) std::swap(p1.x, p2.x);
  if (p1.y > p2.y) std::swap(p1.y, p2.y);
}

double MinDouble(double a, double b) { return a < b ? a : b; }
double MaxDouble(double a, double b) { return a > b ? a : b; }

}  // namespace krv
