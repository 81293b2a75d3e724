// The graph drawing primitives. Building and flattening 10,000 ellipses of 100 x 60
// pixels and 10,000 closed five-point splines (no raster) should take under 20 ms;
// 200 crisp filled ellipses (flags 15) and 200 solid ten-point polylines of width 1.2
// on a 525 x 570 bitmap under 8 ms, so that a figure of 200 elements repaints well
// within a 16 ms frame.
#include <benchmark/benchmark.h>

#include "bench/formula_editor_bench.h"
#include "graph/gr_primitives.h"
#include "graph/gr_utils.h"

namespace {

using namespace krv;

void FlattenEllipsesAndSplines(benchmark::State& state) {
  const FixedRect clip{0, 0, FixedFromInt(525), FixedFromInt(570)};
  FixedPoints polygon;
  size_t points = 0;
  for (auto _ : state) {
    points = 0;
    for (int i = 0; i < 10000; ++i) {
      const int x = i % 400, y = (i * 7) % 480;
      const FixedRect r{FixedFromInt(x), FixedFromInt(y), FixedFromInt(x + 100), FixedFromInt(y + 60)};
      FlattenBezier(EllipsePath(r), clip, polygon);
      points += polygon.size();
    }
    for (int i = 0; i < 10000; ++i) {
      const int x = i % 400, y = (i * 7) % 480;
      const FixedPoints five = {FixedPointOfInt(x, y), FixedPointOfInt(x + 60, y + 10),
                                FixedPointOfInt(x + 80, y + 70), FixedPointOfInt(x + 20, y + 80),
                                FixedPointOfInt(x - 10, y + 40)};
      FlattenBezier(SplineToBezier(five, true, 0), clip, polygon);
      points += polygon.size();
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(FlattenEllipsesAndSplines)->Unit(benchmark::kMillisecond);

void PaintFigureElements(benchmark::State& state) {
  bench::EditorApp();
  Bitmap32 bitmap(525, 570);
  for (auto _ : state) {
    bitmap.Clear(0xFFFFFFFF);
    for (int i = 0; i < 200; ++i) {
      const int x = (i * 37) % 450, y = (i * 53) % 500;
      GRDrawEllipse(bitmap, {FixedFromInt(x), FixedFromInt(y), FixedFromInt(x + 60), FixedFromInt(y + 40)},
                    Color32Of(0, 100, 255, 200), 15);
    }
    for (int i = 0; i < 200; ++i) {
      FixedPoints line;
      for (int k = 0; k < 10; ++k)
        line.push_back(FixedPointOf((i * 13) % 400 + k * 12.5, (i * 29) % 520 + (k % 2) * 20.25));
      GRPolyline(bitmap, line, Color32Of(200, 0, 0), 1.2, grSolid);
    }
    benchmark::DoNotOptimize(bitmap.Image().constBits());
  }
}
BENCHMARK(PaintFigureElements)->Unit(benchmark::kMillisecond);

}  // namespace
