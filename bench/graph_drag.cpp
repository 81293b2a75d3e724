// Dragging a selected 20-point polygon with the mouse on a 525 x 570 graph that holds 10
// more drawn objects: each move moves the polygon's handles and redraws their layer with
// the polygon's outline, and the window is composed again. Under 16 ms a move keeps the
// drag with the mouse.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <cmath>

#include "bench/formula_editor_bench.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_objects.h"
#include "graph/selection_tool.h"
#include "graph/graph_tools.h"

namespace {

using namespace krv;

void DragSelectedPolygon(benchmark::State& state) {
  bench::EditorApp();
  TQXXYGraph graph;
  graph.resize(525, 570);
  graph.SetShowGrid(true);
  TGraphObjectFactory factory;
  TGraphManager manager(&graph, &factory);
  for (int i = 0; i < 10; ++i) {
    IEditableGraphObject* object = factory.CreateObject(&graph, i % 2 ? gkCircle : gkLine);
    object->AddPoint().SetXY({-9.0 + i, -8});
    object->AddPoint().SetXY({-8.0 + i, -6});
  }
  IEditableGraphObject* polygon = factory.CreateObject(&graph, gkPolygon);
  for (int i = 0; i < 20; ++i) {
    const double a = i * 2 * M_PI / 20;
    polygon->AddPoint().SetXY({2 + 3 * std::cos(a), 2 + 3 * std::sin(a)});
  }
  manager.SnapMode = 1;  // no grid: every move moves
  manager.UpdateSnap();
  manager.SelectObject(polygon);
  graph.Render();
  QImage window(525, 570, QImage::Format_ARGB32_Premultiplied);
  auto* tool = manager.Tool();
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      tool->DragBy((i % 40) * 0.1 - 2, (i % 30) * 0.1 - 1.5);
      QPainter painter(&window);
      painter.drawImage(0, 0, graph.Picture().Image());
      auto* handles = dynamic_cast<TSelectionTool*>(tool)->Handles();
      if (handles->Layer()) painter.drawImage(0, 0, handles->Layer()->Image());
    }
  }
  state.counters["moves"] = 200;  // the time shown is for all 200
  state.counters["picture_builds"] = graph.PictureBuilds();
}
BENCHMARK(DragSelectedPolygon)->Unit(benchmark::kMillisecond);

}  // namespace
