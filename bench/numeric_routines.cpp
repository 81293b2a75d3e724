// Relative-prime picking runs for every draw of a variable with a relative-prime
// constraint; an author expects a draw, or the message that none exists, at once
// (well under 10 ms even when no number qualifies).
#include <benchmark/benchmark.h>

#include "core/numeric_routines.h"
#include "core/random.h"
#include "platform/errors.h"

namespace {

void BM_PickRelativePrimeNoneQualifies(benchmark::State& state) {
  for (auto _ : state) {
    try {
      krv::PickRelativePrime(6, 100000000, 2147483647, {}, false);
    } catch (const krv::KrvError&) {
    }
  }
}
BENCHMARK(BM_PickRelativePrimeNoneQualifies)->Unit(benchmark::kMillisecond);

void BM_PickRelativePrimeWideRange(benchmark::State& state) {
  krv::SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(krv::PickRelativePrime(30, 1000, 1000000, {}, false));
}
BENCHMARK(BM_PickRelativePrimeWideRange)->Unit(benchmark::kMillisecond);

}  // namespace
