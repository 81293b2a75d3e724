// One pass of a function plot over an extra large graph's 321 pixel columns through
// EvaluateAt, as every repaint of the graph makes it: well under 2 ms (an eighth of a
// frame).
#include <benchmark/benchmark.h>

#include "bench/formula_editor_bench.h"
#include "charts/xy_graph.h"
#include "document/problem.h"
#include "host/library_startup.h"

namespace {

void XYPlotSamplePass(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::registerSubsystems();
  krv::TKRVProblem problem;
  problem.LoadFromBytes(
      R"(<krv><objects><var name="a" type="int"><constraint><incl><expr>3</expr></incl></constraint></var>)"
      R"(<xygraph name="G1" size="xlarge"><xaxis min="-10" max="10"/><yaxis min="-10" max="10"/></xygraph>)"
      R"(</objects></krv>)");
  auto* graph = dynamic_cast<krv::TKRVXYGraph*>(problem.FindObject("G1"));
  auto* plot = graph->AddPlot<krv::TKRVXYPlotFunc>();
  plot->Fx.SetText("x^3-~a*x+sin(x)");
  krv::TQXGraphPt pt;
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < 321; ++i) {
      if (plot->EvaluateAt(-10 + 20.0 * i / 320, pt)) sum += pt.Y;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(XYPlotSamplePass)->Unit(benchmark::kMillisecond);

}  // namespace
