#pragma once

namespace krv {

// The precision step of a value: 10^(ceil(log10 |x|) - 14), or 1e-10 when |x| < 1e-10.
// Moving a value one step away from zero before it is rounded for display, floored or
// ceiled keeps a stored 2.675 (really 2.67499999...) on the side it was written.
double FloatPrecision(double x);

}  // namespace krv
