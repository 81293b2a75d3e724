// A full repaint of a 525 x 570 graph with its grid, three curves sampled once per pixel
// column through C++ callbacks, two shaded regions bounded by the curves and ten text
// labels: it must fit in one frame (target: under 16 ms), so that changing a graph
// (a dragged parameter, a new plot) redraws at once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

#include "bench/formula_editor_bench.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"

namespace {

using namespace krv;

void AddCurve(TQXXYGraph& graph, rtl::Color color, double (*f)(double)) {
  auto* plot = new TQXGraphFunction(&graph);
  plot->SetColor(color);
  plot->OnGetFuncValue = [f](TQXGraphFunction&, double t, TQXGraphPt& pt) {
    pt.Y = f(t);
    return true;
  };
}

void GraphFullRepaint(benchmark::State& state) {
  bench::EditorApp();
  TQXXYGraph graph;
  graph.resize(525, 570);
  graph.SetShowGrid(true);
  graph.SetTitle("Three curves");
  AddCurve(graph, rtl::RGB(0, 0, 255), [](double x) { return x * x / 4 - 4; });
  AddCurve(graph, rtl::RGB(255, 0, 0), [](double x) {
    if (x == 0) throw std::domain_error("division by zero");
    return 8 / x;
  });
  AddCurve(graph, rtl::RGB(0, 128, 0), [](double x) { return 3 * std::sin(x); });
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
  graph.RebuildPicture();
  for (auto _ : state) {
    graph.NeedsRepaint = true;
    graph.RebuildPicture();
    benchmark::DoNotOptimize(graph.Picture().Image().constBits());
  }
}
BENCHMARK(GraphFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
