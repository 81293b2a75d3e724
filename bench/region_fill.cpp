// A shaded region is flooded on every repaint of its graph: one fill over a 525 x 570
// graph must take well under a frame (target: under 2 ms).
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "graph/graph_region.h"

namespace {

constexpr krv::Color32 kMask = 0x00010101;

// A mask as the region pass makes it: background (1, 1, 1) at alpha 0 and a closed
// wavy curve as an opaque boundary around most of the picture.
QImage maskWithClosedCurve() {
  QImage mask(525, 570, QImage::Format_ARGB32);
  mask.fill(kMask);
  for (int i = 0; i < 20000; ++i) {
    const double a = 2 * M_PI * i / 20000;
    const double r = 230 + 20 * std::sin(7 * a);
    const int x = static_cast<int>(262 + r * std::cos(a));
    const int y = static_cast<int>(285 + r * std::sin(a) * 1.1);
    reinterpret_cast<krv::Color32*>(mask.scanLine(y))[x] = 0xFFFEFEFE;
  }
  return mask;
}

void BM_RegionFloodFill(benchmark::State& state) {
  const QImage original = maskWithClosedCurve();
  for (auto _ : state) {
    state.PauseTiming();
    QImage mask = original.copy();
    state.ResumeTiming();
    krv::FloodFillSurface(mask, 262, 285, kMask, 0x000000FF);
    benchmark::DoNotOptimize(mask.constBits());
  }
}
BENCHMARK(BM_RegionFloodFill)->Unit(benchmark::kMillisecond);

}  // namespace
