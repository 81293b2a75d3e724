#include "core/random.h"

#include <atomic>
#include <stdexcept>

namespace krv {

namespace {

// The engine once it is made, so that every draw after the first checks one pointer
// rather than calling through the guard of a function's static.
constinit std::atomic<std::mt19937_64*> madeEngine{nullptr};

[[gnu::noinline]] std::mt19937_64& makeEngine() {
  static std::mt19937_64 engine{std::random_device{}()};
  madeEngine.store(&engine, std::memory_order_release);
  return engine;
}

std::mt19937_64& engine() {
  std::mt19937_64* made = madeEngine.load(std::memory_order_acquire);
  return made ? *made : makeEngine();
}

std::optional<std::uint64_t>& givenSeed() {
  static std::optional<std::uint64_t> seed;
  return seed;
}

}  // namespace

std::mt19937_64& RandomEngine() { return engine(); }

void SeedRandom(std::uint64_t seed) { engine().seed(seed); }

void SetGivenSeed(std::optional<std::uint64_t> seed) { givenSeed() = seed; }

void ReseedWithGivenSeed() {
  if (givenSeed()) SeedRandom(*givenSeed());
}

double RandomReal() { return static_cast<double>(engine()() >> 11) * 0x1.0p-53; }

int RandomInt(int n) {
  if (n <= 0) throw std::invalid_argument("RandomInt needs a positive bound");
  return static_cast<int>(RandomReal() * n);
}

}  // namespace krv
