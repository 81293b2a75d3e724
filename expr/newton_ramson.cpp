/*
 * Searches for a root of a caller's function from two starting points, evaluating it once more per
 * step.
 */
#include "expr/newton_ramson.h"

#include <cmath>

#include "core/float_checks.h"

namespace krv {

namespace {

constexpr double kTolerance = 0.005;
constexpr int kMaxSteps = 1000;

double awayFromZero(double x) { return x == 0 ? 1e-8 : x; }

[[noreturn]] void raiseConstantFunction() {
  throw KrvError("Newton-Ramson algorithm reached a constant function point");
}

}  // namespace

double TKRVNewtonRamson::Solve(double x0, double step) const {
  x0 = awayFromZero(x0);
  double x1 = awayFromZero(x0 + step);
  double f0 = function_(x0);
  double f1 = function_(x1);
  int steps = 0;
  for (;;) {
    CheckComparable(f1, 0);
    if (std::fabs(f1) <= kTolerance) return x1;
    // Equal values would divide by zero: the secant is flat.
    if (f0 == f1) raiseConstantFunction();
    // With F(x) = x - 4 and points 1 and 2, the full secant step reaches 4 and this half step 2.5.
    const double x2 = awayFromZero(x0 - CheckedDivide(0.5 * f0 * (x0 - x1), f0 - f1));
    x0 = x1;
    x1 = x2;
    f0 = f1;
    f1 = function_(x1);
    // Counted before the tolerance test, so a root first reached by the thousandth step still
    // raises.
    if (++steps == kMaxSteps) throw KrvError("Newton-Ramson algorithm reached 1000 iterations");
    if (f0 == f1) raiseConstantFunction();
  }
}

}  // namespace krv
