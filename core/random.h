#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace krv {

// The engine's one pseudo-random generator. Variable generation and relative-prime
// picking draw from it, so a run is repeatable once it is seeded. It is seeded from the
// system's entropy the first time it is used; tools and tests seed it explicitly.
std::mt19937_64& RandomEngine();
void SeedRandom(std::uint64_t seed);
// The seed a program was started with (`--seed N`), kept so that every play of an
// exercise from its start (the builder's preview, `krvtool play`) draws what the other
// draws with that seed, whatever was drawn before it (the builder's own values).
void SetGivenSeed(std::optional<std::uint64_t> seed);
// Seeds the generator with the given seed again; nothing when none was given.
void ReseedWithGivenSeed();

// Uniform in [0, 1) with 53 random bits.
double RandomReal();
// Uniform in [0, n); n must be positive.
int RandomInt(int n);

}  // namespace krv
