#pragma once

#include "core/variant_ops.h"

namespace krv {

// How near two numbers are equal when either is a formatted number: relative to the
// smaller magnitude, as CompareReals takes it.
inline constexpr double kFormattedTolerance = 1e-12;

// VarCompare of two real numbers, each a double or (...Formatted) a formatted number,
// for callers that hold the numbers without their Variants.
bool VarCompareReals(VarCompareOp op, double left, bool leftFormatted, double right, bool rightFormatted);

}  // namespace krv
