/*
 * Takes a percentage in whole numbers, rounding the magnitude and restoring the sign afterwards:
 * 35 percent of 10 gives 4, 25 percent gives 2.
 */
#include "equation/metrics.h"

#include <cstdlib>

namespace krv {

int PercentOf(int p, int base) {
  const long long product = static_cast<long long>(p) * base;
  const long long magnitude = std::llabs(product);
  long long quotient = magnitude / 100;
  const long long remainder = magnitude % 100;
  if (remainder > 50 || (remainder == 50 && quotient % 2 == 1)) ++quotient;
  return static_cast<int>(product < 0 ? -quotient : quotient);
}

}  // namespace krv
