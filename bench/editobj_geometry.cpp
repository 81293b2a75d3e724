// The base tangency test of the drawing grapher between two polygons of 100 points each
// that touch nowhere, so every pair of segments is tried: a check asks it once per rule
// and a user expects it under 0.5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "graph/edit_object_kinds.h"
#include "platform/rtl/convert.h"

namespace {

using namespace krv;

class Grapher : public EditObjectContext {
 public:
  TKRVXYGraphEditObject* other = nullptr;
  double EvaluateCoordinate(const QString& text) override { return rtl::StrToFloat(text); }
  EditObjectRanges AxisRanges() override { return {-10, 10, -10, 10, true}; }
  TKRVXYGraphEditObject* FindObject(const QString&) override { return other; }
  EditObjectContext* FindGrapher(const QString&) override { return nullptr; }
};

// A wave of 100 points across the graph at height `y`.
void addWave(TKRVXYGraphEditObject& object, double y) {
  for (int i = 0; i < 100; ++i) {
    const double x = -9 + 18.0 * i / 99;
    object.AddPoint().SetXY({x, y + std::sin(x * 1.7)});
  }
}

void BM_BaseIsTangentTo100x100(benchmark::State& state) {
  Grapher grapher;
  TKRVXYGraphEditPolygon low(&grapher), high(&grapher);
  addWave(low, -4);
  addWave(high, 4);
  grapher.other = &high;
  const Variant args(VariantArray{Variant("@high")});
  Variant result;
  for (auto _ : state) {
    low.IsTangentTo(args, result);
    benchmark::DoNotOptimize(result);
  }
  if (result.toBool()) state.SkipWithError("the waves must not touch");
}
BENCHMARK(BM_BaseIsTangentTo100x100)->Unit(benchmark::kMicrosecond);

}  // namespace
