// One paint of a pie chart whose legend shows each slice's percentage of the whole: the
// legend is measured and drawn row by row. Twice the slices should take about twice the
// time, up to 20,000 slices.
#include <benchmark/benchmark.h>

#include "bench/formula_editor_bench.h"
#include "charts/pie_chart_control.h"

namespace {

void PieChartPercentLegend(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::TQXPieChart chart;
  chart.resize(600, 400);
  chart.Legend().SetLabelFormat(krv::lfPercent);
  const int slices = static_cast<int>(state.range(0));
  for (int i = 0; i < slices; ++i) {
    auto* piece = new krv::TQXPiePiece(&chart);
    piece->SetText(QStringLiteral("Slice %1").arg(i));
    piece->SetPieValue(1 + i % 7);
  }
  for (auto _ : state) {
    chart.NeedsRepaint = true;
    chart.RebuildPicture();
    benchmark::DoNotOptimize(chart.LegendRect());
  }
  if (chart.LegendRect().isEmpty()) state.SkipWithError("no legend was drawn");
}
BENCHMARK(PieChartPercentLegend)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
