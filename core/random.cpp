#include "core/random.h"

#include <stdexcept>

namespace krv {

std::mt19937_64& RandomEngine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

void SeedRandom(std::uint64_t seed) { RandomEngine().seed(seed); }

double RandomReal() { return static_cast<double>(RandomEngine()() >> 11) * 0x1.0p-53; }

int RandomInt(int n) {
  if (n <= 0) throw std::invalid_argument("RandomInt needs a positive bound");
  return static_cast<int>(RandomReal() * n);
}

}  // namespace krv
