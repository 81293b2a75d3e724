#pragma once

#include <cstdint>

#include "core/variant.h"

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
// Whether RealFunctionValue computes the function for some real numbers.
bool HasRealFunctionValue(std::uint8_t code);

// min and max: the smallest (or, with `largest`, the largest) of the argument values, an
// array among them contributing its elements (one level). Compared by magnitude when one
// of them is complex, else by the tagged-value comparison; a tie keeps the earlier value.
// No value at all raises the list index error.
Variant ExtremeValue(bool largest, const VariantArray& arguments);

}  // namespace krv
