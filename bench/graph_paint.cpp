// A full repaint of a 525 x 570 graph with its grid, three curves sampled once per pixel
// column through C++ callbacks, two shaded regions bounded by the curves and ten text
// labels: it must fit in one frame (target: under 16 ms), so that changing a graph
// (a dragged parameter, a new plot) redraws at once.
//
// Beside it, the same picture drawn straight with QPainter (bench/graph_peer.h): our
// paint should not be slower than that.
#include <benchmark/benchmark.h>

#include "bench/formula_editor_bench.h"
#include "bench/graph_peer.h"
#include "graph/graph_function.h"
#include "graph/graph_region.h"

namespace {

using namespace krv;
using namespace krv::bench;

void AddCurve(TQXXYGraph& graph, rtl::Color color, Curve f) {
  auto* plot = new TQXGraphFunction(&graph);
  plot->SetColor(color);
  plot->OnGetFuncValue = [f](TQXGraphFunction&, double t, TQXGraphPt& pt) {
    pt.Y = f(t);
    return true;
  };
}

// The benchmark's scene: grid, title, three curves, two regions, ten labels.
void BuildScene(TQXXYGraph& graph) {
  graph.resize(525, 570);
  graph.SetShowGrid(true);
  graph.SetTitle("Three curves");
  for (int i = 0; i < 3; ++i) AddCurve(graph, kCurveColors[i], kCurves[i]);
  const double seeds[2][2] = {{0, -1}, {-5, -8}};
  for (const auto& seed : seeds) {
    auto* region = new TQXGraphRegion(&graph);
    region->SetColor(rtl::RGB(255, 200, 200));
    region->SetLocationX(seed[0]);
    region->SetLocationY(seed[1]);
  }
  for (int i = 0; i < 10; ++i) {
    auto* label = new TQXGraphLabel(&graph);
    label->SetText(QStringLiteral("P%1 (%2, %3)").arg(i).arg(i - 5).arg((i * 3) % 7 - 3));
    label->SetLocationX(i - 5);
    label->SetLocationY((i * 3) % 7 - 3);
    label->SetSymbol(grCircle);
  }
}

void GraphFullRepaint(benchmark::State& state) {
  bench::EditorApp();
  TQXXYGraph graph;
  BuildScene(graph);
  graph.RebuildPicture();
  for (auto _ : state) {
    graph.NeedsRepaint = true;
    graph.RebuildPicture();
    benchmark::DoNotOptimize(graph.Picture().Image().constBits());
  }
}
BENCHMARK(GraphFullRepaint)->Unit(benchmark::kMillisecond);

void GraphFullRepaintQPainterPeer(benchmark::State& state) {
  bench::EditorApp();
  TQXXYGraph graph;
  BuildScene(graph);
  graph.RebuildPicture();
  // Where our paint put things: the peer draws the same geometry.
  GraphPeer peer(graph);
  SavePicture(graph.Picture().Image(), "graph_paint_ours.png");
  SavePicture(peer.Paint(), "graph_paint_peer.png");
  for (auto _ : state) benchmark::DoNotOptimize(peer.Paint().constBits());
}
BENCHMARK(GraphFullRepaintQPainterPeer)->Unit(benchmark::kMillisecond);

}  // namespace
