#pragma once

#include <cstdint>
#include <random>

namespace krv {

// The engine's one pseudo-random generator. Variable generation and relative-prime
// picking draw from it, so a run is repeatable once it is seeded. It is seeded from the
// system's entropy the first time it is used; tools and tests seed it explicitly.
std::mt19937_64& RandomEngine();
void SeedRandom(std::uint64_t seed);

// Uniform in [0, 1) with 53 random bits.
double RandomReal();
// Uniform in [0, n); n must be positive.
int RandomInt(int n);

}  // namespace krv
