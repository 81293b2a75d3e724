// A drawn curve evaluates its spline at every sample: a million ordered evaluations
// over 100 points should take under 20 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "graph/data_spline.h"

namespace {

void BM_SplineOrderedEvaluations(benchmark::State& state) {
  krv::TQXDataSpline spline;
  for (int i = 0; i < 100; ++i) spline.AddPoint({i * 0.5, std::sin(i * 0.3)});
  const double last = 99 * 0.5;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < 1000000; ++i) sum += spline.Evaluate(last * i / 999999);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SplineOrderedEvaluations)->Unit(benchmark::kMillisecond);

}  // namespace
