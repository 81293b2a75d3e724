// One paint of a histogram part: 10,000 array values counted into 20 classes, then the
// bars and the frequency polygon drawn on a 400 x 400 bitmap. Target: under 5 ms.
#include <benchmark/benchmark.h>

#include "bench/formula_editor_bench.h"
#include "charts/xy_graph.h"
#include "charts/xy_histogram.h"
#include "document/problem.h"
#include "expr/array.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "host/library_startup.h"

namespace {

void HistogramPaint(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::registerSubsystems();
  krv::TKRVProblem problem;
  problem.LoadFromBytes(
      R"~(<krv><objects><array name="A"><data expr="FillArray(10000,0,0.01)"/></array>)~"
      R"(<xygraph name="G1"><xaxis min="-5" max="105"/><yaxis min="-50" max="600"/></xygraph></objects></krv>)");
  auto* graph = dynamic_cast<krv::TKRVXYGraph*>(problem.FindObject("G1"));
  auto* histogram = graph->AddPlot<krv::TKRVXYPlotHistogram>();
  histogram->DataArray = "A";
  histogram->ShowPolygon = true;
  for (int i = 0; i < 20; ++i) {
    krv::TKRVXyPlotHistogramPoint& item = histogram->AddClass(-1);
    item.X.SetText(QString::number(i * 5));
    item.Y.SetText(QString::number(i * 5 + 5));
  }
  krv::TQXXYGraph control;
  control.resize(400, 400);
  control.AxisX().SetRange(-5, 105);
  control.AxisY().SetRange(-50, 600);
  histogram->AddToGraph(control);
  control.Render();  // lays the plot out and generates the array once
  auto* part = control.GetPlot(0);
  krv::Bitmap32 bitmap(400, 400);
  for (auto _ : state) {
    part->Draw(bitmap, false, 0xFFFFFFFF);
    benchmark::DoNotOptimize(bitmap.Bits());
  }
}
BENCHMARK(HistogramPaint)->Unit(benchmark::kMillisecond);

}  // namespace
