// CrossingsAtX over a data plot of 100,000 points that zigzags across the line: every
// segment is tested once. Target: under 2 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "charts/polyline_crossings.h"

namespace {

void PolylineCrossings(benchmark::State& state) {
  std::vector<krv::TQXGraphPt> points;
  points.reserve(100000);
  for (int i = 0; i < 100000; ++i) points.push_back({std::sin(i * 0.37) * 10, i * 0.001});
  size_t found = 0;
  for (auto _ : state) {
    found += krv::CrossingsAtX(points, 1.5).size();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(PolylineCrossings)->Unit(benchmark::kMillisecond);

}  // namespace
