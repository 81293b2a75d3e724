/*
 * Turns floating-point faults into exceptions by computing a result and then judging it against
 * its operands. The double and long double overloads share one template for that judgement and one
 * for division, which looks at the divisor before the general check. Conversions to whole numbers
 * test the value before the cast, since an out-of-range cast is undefined. A separate guard object
 * keeps the rounding mode at nearest for a scope.
 */
#include "core/float_checks.h"

#include <climits>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/rtl/float_format.h"

namespace krv {

void RaiseInvalidOperation() { throw FloatError("Invalid floating point operation"); }
void RaiseFloatDivisionByZero() { throw FloatError("Floating point division by zero"); }
void RaiseFloatOverflow() { throw FloatError("Floating point overflow"); }
void RaiseDivisionByZero() { throw DivisionByZeroError("Division by zero"); }
void RaiseRangeError() { throw RangeError("Range check error"); }

namespace {
template <typename Real>
Real checkResult(Real result, std::initializer_list<Real> operands) {
  // A NaN operand accounts for a NaN result, which then passes through; infinity minus infinity
  // has no NaN operand and raises.
  if (std::isnan(result)) {
    for (Real operand : operands) {
      if (std::isnan(operand)) return result;
    }
    RaiseInvalidOperation();
  }
  if (std::isinf(result)) {
    for (Real operand : operands) {
      if (!std::isfinite(operand)) return result;
    }
    RaiseFloatOverflow();
  }
  return result;
}

template <typename Real>
Real divide(Real a, Real b) {
  // Zero divisors are handled first because the general check would report 1/0 as overflow.
  // Infinity over zero raises nothing and stays infinite.
  if (b == 0 && !std::isnan(a)) {
    if (a == 0) RaiseInvalidOperation();
    if (std::isfinite(a)) RaiseFloatDivisionByZero();
  }
  return checkResult(a / b, {a, b});
}
}  // namespace

double CheckFloatResult(double result, std::initializer_list<double> operands) {
  return checkResult(result, operands);
}

long double CheckFloatResult(long double result, std::initializer_list<long double> operands) {
  return checkResult(result, operands);
}

double CheckedDivide(double a, double b) { return divide(a, b); }

long double CheckedDivide(long double a, long double b) { return divide(a, b); }

void CheckComparable(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) RaiseInvalidOperation();
}

int RoundToInt32(double x) {
  if (std::isnan(x)) RaiseInvalidOperation();
  // The range is tested after rounding: 2147483647.4 becomes 2147483647 and fits, while
  // 2147483647.5 goes to the even 2147483648 and raises.
  const double rounded = rtl::RoundHalfEven(x);
  if (rounded < INT_MIN || rounded > INT_MAX) RaiseRangeError();
  return static_cast<int>(rounded);
}

std::int64_t TruncToInt64(double x) {
  const double truncated = std::trunc(x);
  // 2^63 is exactly representable; every double below it in magnitude fits.
  if (std::isnan(x) || truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0) {
    RaiseInvalidOperation();
  }
  return static_cast<std::int64_t>(truncated);
}

std::int64_t CheckedIntDiv(std::int64_t a, std::int64_t b) {
  if (b == 0) RaiseDivisionByZero();
  if (b == -1) return a == LLONG_MIN ? a : -a;  // the one quotient beyond 64 bits wraps
  return a / b;
}

std::int64_t CheckedIntMod(std::int64_t a, std::int64_t b) {
  if (b == 0) RaiseDivisionByZero();
  // LLONG_MIN % -1 is undefined in C++, and the remainder by -1 is 0 for every dividend, so
  // nothing is computed.
  if (b == -1) return 0;
  return a % b;
}

namespace {
// fegetround reads the x87 unit's mode alone, while doubles are computed on SSE, whose
// mode a caller may have set apart: both must round to nearest.
bool EveryUnitRoundsToNearest(int x87Mode) {
#if defined(__SSE__)
  constexpr unsigned kSseRoundingBits = 0x6000;
  if ((_mm_getcsr() & kSseRoundingBits) != 0) return false;
#endif
  return x87Mode == FE_TONEAREST;
}
}  // namespace

// previousMode_ is declared before modeSet_, so it is already set when the second initializer
// reads it.
RoundToNearestGuard::RoundToNearestGuard()
    : previousMode_(std::fegetround()), modeSet_(!EveryUnitRoundsToNearest(previousMode_)) {
  if (modeSet_) std::fesetround(FE_TONEAREST);
}

RoundToNearestGuard::~RoundToNearestGuard() {
  if (modeSet_) std::fesetround(previousMode_);
}

}  // namespace krv
