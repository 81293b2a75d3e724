#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "core/variant.h"
#include "expr/function_node.h"

namespace krv {

// The computations of the built-in functions on values, by function code.

// The value of function `code` on its first three argument values (an absent argument is
// the integer 0), before the simplification of complex results. The elementary functions
// take principal complex values; the others work on reals, whole numbers, texts and
// arrays. min and max are not computed here (ExtremeValue).
Variant FunctionValue(std::uint8_t code, const Variant& a, const Variant& b, const Variant& c);

// The value FunctionValue gives for a real number x (a double or a formatted number) as
// first argument, when the function is computed on reals for it (abs, and sin, cos, exp,
// sqrt, ln and log where their real and complex values agree); false otherwise.
bool RealFunctionValue(std::uint8_t code, double x, double& value);
// The code of the function a code names: the twin of an alternative name (sen is sin),
// else the code itself.
std::uint8_t StandardFunctionCode(std::uint8_t code);

// The C library's complex logarithm of a positive real x works from (x-1)(x+1) between
// 0.5 and 2 and scales extreme values; elsewhere its real part is the real logarithm's.
inline bool LogarithmIsReal(double x) { return (x >= DBL_MIN && x < 0.5) || (x >= 2 && x <= DBL_MAX / 2); }

// RealFunctionValue of a standard code, inline for the compiled programs that run it at
// every step. Computed without complex numbers where that gives the very bits of the
// complex computation (whose imaginary part is zero there): sine and cosine of finite
// numbers, exp up to where the complex exponential starts scaling, sqrt of positive
// numbers and the logarithms above; abs of every real number.
inline bool RealStandardFunctionValue(std::uint8_t code, double x, double& value) {
  if (code == fcAbs) {
    value = std::fabs(x);
    return true;
  }
  if (!std::isfinite(x)) return false;
  switch (code) {
    case fcSin: value = std::sin(x); return true;
    case fcCos: value = std::cos(x); return true;
    case fcExp:
      if (x > 709) return false;
      value = std::exp(x);
      return true;
    case fcSqrt:
      if (!(x > 0)) return false;  // the complex root of -0 is +0
      value = std::sqrt(x);
      return true;
    case fcLn:
      if (!LogarithmIsReal(x)) return false;
      value = std::log(x);
      return true;
    case fcLog:
      if (!LogarithmIsReal(x)) return false;
      value = std::log(x) / std::log(10.0);
      return true;
    default: return false;
  }
}
// Whether RealFunctionValue computes the function for some real numbers.
bool HasRealFunctionValue(std::uint8_t code);

// min and max: the smallest (or, with `largest`, the largest) of the argument values, an
// array among them contributing its elements (one level). Compared by magnitude when one
// of them is complex, else by the tagged-value comparison; a tie keeps the earlier value.
// No value at all raises the list index error.
Variant ExtremeValue(bool largest, const VariantArray& arguments);

}  // namespace krv
