// Readers and drawings that once took a pass per removal or compared every value with
// every class, each beside a peer doing the same reading without that part, at sizes
// that double. A user expects both to grow alike (linearly, or n log n):
// - an accounting table of n cells in a column, each linking the next and the last
//   empty, loads as fast as the same table whose last cell holds a text (no link
//   dropped): 20,000 cells well under a second;
// - a histogram of 10,000 classes counts n values about as fast as one of 10 classes:
//   4,000,000 values within a second.
#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/peak_memory.h"
#include "charts/xy_graph.h"
#include "charts/xy_histogram.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "host/library_startup.h"

namespace {

QByteArray LinkedColumn(int cells, bool lastEmpty) {
  QByteArray xml = "<krv><objects><acctable name=\"T\"><columns><col/></columns><rows>";
  for (int i = 1; i < cells; ++i) xml += "<row><cell text=\"c\" links=\"A" + QByteArray::number(i + 1) + "\"/></row>";
  xml += lastEmpty ? "<row><cell text=\"\"/></row>" : "<row><cell text=\"c\"/></row>";
  return xml + "</rows></acctable></objects></krv>";
}

void LoadLinkedColumn(benchmark::State& state, bool lastEmpty) {
  krv::bench::benchApplication("bench_linear_readers");
  krv::registerSubsystems();
  const QByteArray xml = LinkedColumn(static_cast<int>(state.range(0)), lastEmpty);
  double peak = 0;
  for (auto _ : state) {
    peak = krv::bench::PeakMiBOf([&] {
      krv::TKRVProblem problem;
      problem.LoadFromBytes(xml);
      benchmark::DoNotOptimize(problem.FindObject("T"));
    });
  }
  state.counters["peak_MiB"] = peak;
}

void ChainLastEmpty(benchmark::State& state) { LoadLinkedColumn(state, true); }
void ChainPeerLastHoldsText(benchmark::State& state) { LoadLinkedColumn(state, false); }
BENCHMARK(ChainLastEmpty)->RangeMultiplier(2)->Range(625, 20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChainPeerLastHoldsText)->RangeMultiplier(2)->Range(625, 20000)->Unit(benchmark::kMillisecond);

// One count of n values spread over [0, 10000) into `classes` equal classes.
void CountHistogram(benchmark::State& state, int classes) {
  krv::bench::benchApplication("bench_linear_readers");
  krv::registerSubsystems();
  const auto values = static_cast<int>(state.range(0));
  krv::TKRVProblem problem;
  problem.LoadFromBytes("<krv><objects><array name=\"A\"><data expr=\"FillArray(" + QByteArray::number(values) + ",0," +
                        QByteArray::number(10000.0 / values, 'g', 12) +
                        ")\"/></array><xygraph name=\"G1\"/></objects></krv>");
  auto* graph = dynamic_cast<krv::TKRVXYGraph*>(problem.FindObject("G1"));
  auto* histogram = graph->AddPlot<krv::TKRVXYPlotHistogram>();
  histogram->DataArray = "A";
  const double width = 10000.0 / classes;
  for (int i = 0; i < classes; ++i) {
    krv::TKRVXyPlotHistogramPoint& item = histogram->AddClass(-1);
    item.X.SetText(QString::number(i * width));
    item.Y.SetText(QString::number((i + 1) * width));
  }
  krv::TQXXYGraph control;
  histogram->AddToGraph(control);
  auto* part = dynamic_cast<krv::TQXPlotHistogramKRV*>(control.GetPlot(0));
  krv::GenerateValues(problem);  // the array is made by the generation, before any drawing
  double peak = 0;
  for (auto _ : state) peak = krv::bench::PeakMiBOf([&] { benchmark::DoNotOptimize(part->Count()); });
  state.counters["peak_MiB"] = peak;
}

void Histogram10000Classes(benchmark::State& state) { CountHistogram(state, 10000); }
void HistogramPeer10Classes(benchmark::State& state) { CountHistogram(state, 10); }
BENCHMARK(Histogram10000Classes)->RangeMultiplier(2)->Range(500000, 4000000)->Unit(benchmark::kMillisecond);
BENCHMARK(HistogramPeer10Classes)->RangeMultiplier(2)->Range(500000, 4000000)->Unit(benchmark::kMillisecond);

}  // namespace
