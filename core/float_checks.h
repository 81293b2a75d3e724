#pragma once

#include <cfenv>
#include <cstdint>
#include <initializer_list>

#include "platform/errors.h"

namespace krv {

// Arithmetic faults. Hardware floating-point traps stay masked everywhere (no SIGFPE):
// a fault is found by looking at the result and raised as one of these.
//
//   FloatError:         "Invalid floating point operation" (NaN from non-NaN operands,
//                       0/0, a comparison with NaN, a whole-number conversion of NaN or
//                       of a value beyond 64 bits), "Floating point division by zero"
//                       (an infinity from a finite value divided by zero) and
//                       "Floating point overflow" (an infinity from finite operands).
//   DivisionByZeroError "Division by zero": a whole-number division by zero.
//   RangeError          "Range check error": a value outside the 32-bit range where a
//                       32-bit integer is needed.
class FloatError : public KrvError {
 public:
  using KrvError::KrvError;
};

class DivisionByZeroError : public KrvError {
 public:
  using KrvError::KrvError;
};

class RangeError : public KrvError {
 public:
  using KrvError::KrvError;
};

[[noreturn]] void RaiseInvalidOperation();
[[noreturn]] void RaiseFloatDivisionByZero();
[[noreturn]] void RaiseFloatOverflow();
[[noreturn]] void RaiseDivisionByZero();
[[noreturn]] void RaiseRangeError();

// `result` of an operation on `operands`: a NaN that no operand brought in raises the
// invalid-operation error, an infinity that no operand brought in raises overflow.
double CheckFloatResult(double result, std::initializer_list<double> operands);
long double CheckFloatResult(long double result, std::initializer_list<long double> operands);

// a / b: a finite non-zero a over zero raises division by zero, 0/0 (and NaN/0) the
// invalid operation, an overflowing quotient overflow.
double CheckedDivide(double a, double b);
long double CheckedDivide(long double a, long double b);

// Raises the invalid-operation error when either value is NaN (ordering NaN is a fault).
void CheckComparable(double a, double b);

// x rounded to the nearest whole number, halves to even; NaN is an invalid operation
// and a result outside the 32-bit range a range error.
int RoundToInt32(double x);
// x truncated toward zero; NaN or a result outside the 64-bit range is an invalid operation.
std::int64_t TruncToInt64(double x);
// 64-bit whole-number division and remainder (truncated, the remainder takes the sign of
// the dividend); a zero divisor raises "Division by zero".
std::int64_t CheckedIntDiv(std::int64_t a, std::int64_t b);
std::int64_t CheckedIntMod(std::int64_t a, std::int64_t b);

// Sets round-to-nearest for its lifetime and restores the previous rounding mode when it
// ends, also when an exception leaves the scope. Answer checks and value generation run
// under it so that results do not depend on the mode a caller left behind. When every
// unit already rounds to nearest, as nearly always, the mode is left untouched.
class RoundToNearestGuard {
 public:
  RoundToNearestGuard();
  ~RoundToNearestGuard();
  RoundToNearestGuard(const RoundToNearestGuard&) = delete;
  RoundToNearestGuard& operator=(const RoundToNearestGuard&) = delete;

 private:
  int previousMode_;
  bool modeSet_;
};

}  // namespace krv
