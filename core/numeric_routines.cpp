#include "core/numeric_routines.h"

#include <cmath>

namespace krv {

double FloatPrecision(double x) {
  const double magnitude = std::fabs(x);
  if (magnitude < 1e-10) return 1e-10;
  return std::pow(10.0, std::ceil(std::log10(magnitude)) - 14.0);
}

}  // namespace krv
