// Every keystroke the graph dialog checks rebuilds its preview: storing the controls,
// setting the preview up from the working copy, placing it and painting it. For a
// Medium graph with three function plots and two shaded regions a user expects that
// under 30 ms, so that a change shows at once.
#include <benchmark/benchmark.h>

#include <QImage>

#include "bench/player_bench.h"
#include "builder/xy_graph_dialog.h"
#include "charts/xy_graph.h"
#include "document/problem.h"
#include "graph/graph_control.h"
#include "graph/xy_graph_control.h"
#include "host/library_startup.h"

namespace {

const QByteArray kExercise =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<krv version=\"1.0\"><objects>"
    "<var name=\"A\" type=\"int\"><constraint><incl><expr>2</expr></incl></constraint></var>"
    "<xygraph name=\"X1\" grid=\"1\" size=\"medium\" title=\"Three curves\">"
    "<xaxis labelspacing=\"2\" title=\"x\" min=\"-10\" max=\"10\" tickspacing=\"1\"/>"
    "<yaxis labelspacing=\"2\" title=\"y\" min=\"-10\" max=\"10\" tickspacing=\"1\"/>"
    "<plot label=\"P\" linecolor=\"clBlue\" type=\"function\" fx=\"~A*x^2-4\"/>"
    "<plot label=\"Q\" linecolor=\"clRed\" type=\"function\" fx=\"sin(x)*5\"/>"
    "<plot label=\"R\" linecolor=\"clGreen\" type=\"function\" fx=\"1/x\"/>"
    "<region x=\"0\" y=\"6\" color=\"$00C0FFC0\"/>"
    "<region x=\"5\" y=\"-8\" color=\"$00FFC0C0\"/>"
    "</xygraph></objects><windows><window name=\"Question\"><step name=\"Q1\"/></window></windows>"
    "<layout type=\"full\"><frame window=\"Question\"/></layout></krv>";

void BM_UpdatePreview(benchmark::State& state) {
  krv::bench::playerApplication();
  static krv::LibraryStartup startup(7);
  krv::TKRVProblem problem;
  problem.LoadFromBytes(kExercise);
  auto* graph = dynamic_cast<krv::TKRVXYGraph*>(problem.FindObject(QStringLiteral("X1")));
  if (!graph) {
    state.SkipWithError("no graph");
    return;
  }
  krv::TdlgXYGraph dialog;
  dialog.LoadGraph(*graph);
  dialog.show();
  for (auto _ : state) {
    dialog.UpdatePreview();
    QImage image = dialog.PreviewGraph()->Render();
    benchmark::DoNotOptimize(image.bits());
  }
  state.SetLabel("Medium graph, 3 function plots, 2 regions");
}
BENCHMARK(BM_UpdatePreview)->Unit(benchmark::kMillisecond);

}  // namespace
