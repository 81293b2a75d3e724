// Dragging a point on a 525 x 570 graph: each move redraws the point's own layer and
// composes the window from the graph's picture and the layers, without rebuilding the
// picture. 200 moves should take under 4 ms each, so a drag follows the mouse.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "bench/formula_editor_bench.h"
#include "graph/graph_axis.h"
#include "graph/graph_blob.h"
#include "graph/graph_control.h"

namespace {

void BlobDrag(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::TQXXYGraph graph;
  graph.resize(525, 570);
  graph.SetShowGrid(true);
  auto* blob = new krv::TQXGraphShapeBlob(&graph);
  blob->ShowVertLine = true;
  blob->ShowHorzLine = true;
  graph.Render();
  QImage window(525, 570, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      blob->MoveTo(krv::bsDrag, -9 + (i % 180) * 0.1, 9 - (i % 170) * 0.1);
      QPainter painter(&window);
      painter.drawImage(0, 0, graph.Picture().Image());
      painter.drawImage(0, 0, blob->Layer()->Image());
    }
  }
  state.counters["moves"] = 200;  // the time shown is for all 200
  state.counters["picture_builds"] = graph.PictureBuilds();
}
BENCHMARK(BlobDrag)->Unit(benchmark::kMillisecond);

}  // namespace
