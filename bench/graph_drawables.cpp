// Drawn objects of the graph editor on a 525 x 570 graph. One click asks every object
// how far it is from the mouse: over 200 mixed objects (curves sampling 101 points)
// that should take under 2 ms. A full repaint with 30 drawn objects of every kind and
// two shaded regions should take under 16 ms, one frame. Freeing objects costs the
// same per object at any count.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/formula_editor_bench.h"
#include "graph/graph_control.h"
#include "graph/graph_objects.h"

namespace {

using namespace krv;

// Object `i` of a mix of every kind but text, spread over the plot.
TAbstractGraphObject* makeObject(TQXCustomGraph& graph, int i) {
  const double x = -8 + (i * 37 % 160) * 0.1, y = -8 + (i * 53 % 160) * 0.1;
  TAbstractGraphObject* object = nullptr;
  std::vector<TQXGraphPt> points;
  switch (i % 12) {
    case 0: object = new TGraphLineObject(&graph); points = {{x, y}, {x + 1, y + 2}}; break;
    case 1: object = new TGraphCircleObject(&graph); points = {{x, y}, {x + 1, y + 1}}; break;
    case 2: object = new TGraphParabolaObject(&graph); points = {{x, y}, {x + 1, y + 1}}; break;
    case 3: object = new TGraphPointObject(&graph); points = {{x, y}}; break;
    case 4: object = new TGraphTriangleObject(&graph); points = {{x, y}, {x + 1, y}, {x, y + 1}}; break;
    case 5: object = new TGraphRectangleObject(&graph); points = {{x, y}, {x + 1, y + 1}}; break;
    case 6: object = new TGraphCurve3Object(&graph); points = {{x, y}, {x + 1, y + 1}, {x + 2, y}}; break;
    case 7: object = new TGraphCurveXObject(&graph); points = {{x, y}, {x + 1, y + 1}, {x + 2, y}, {x + 3, y + 1}}; break;
    case 8: object = new TGraphArrowLineObject(&graph); points = {{x, y}, {x + 2, y}}; break;
    case 9: object = new TGraphDblArrowLineObject(&graph); points = {{x, y}, {x, y + 2}}; break;
    case 10: object = new TGraphPolygonObject(&graph); points = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 2}}; break;
    default: object = new TGraphPolylineObject(&graph); points = {{x, y}, {x + 1, y + 1}, {x + 2, y}}; break;
  }
  for (TQXGraphPt p : points) object->AddPoint().SetXY(p);
  object->SetTag(-1);
  object->SetColor(rtl::RGB(60, 112, 224));
  return object;
}

void PickDistanceOfOneClick(benchmark::State& state) {
  bench::EditorApp();
  TQXXYGraph graph;
  graph.resize(525, 570);
  std::vector<IEditableGraphObject*> objects;
  for (int i = 0; i < 200; ++i) objects.push_back(makeObject(graph, i));
  graph.RebuildPicture();
  int hits = 0;
  for (auto _ : state) {
    for (IEditableGraphObject* object : objects) hits += object->PickDistance(0.3, 0.7) >= 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["objects"] = 200;
}
BENCHMARK(PickDistanceOfOneClick)->Unit(benchmark::kMillisecond);

void RepaintWithDrawnObjects(benchmark::State& state) {
  bench::EditorApp();
  TQXXYGraph graph;
  graph.resize(525, 570);
  graph.SetShowGrid(true);
  for (int i = 0; i < 30; ++i) makeObject(graph, i);
  for (TQXGraphPt seed : {TQXGraphPt{-9.5, 9.5}, TQXGraphPt{9.5, -9.5}}) {
    auto* region = new TGraphRegionObject(&graph);
    region->AddPoint().SetXY(seed);
    region->SetTag(-1);
    region->SetColor(rtl::RGB(255, 255, 166));
  }
  for (auto _ : state) {
    graph.Changed();
    graph.RebuildPicture();
  }
  state.counters["picture_builds"] = graph.PictureBuilds();
}
BENCHMARK(RepaintWithDrawnObjects)->Unit(benchmark::kMillisecond);

// Making and freeing a graph's drawn objects, as a play does with every page: each
// should cost the same at 10,000 and 100,000 objects. A plain object made first stands
// in front of the parts in the widget's children, as the editor's cursor does.
void MakeAndClearDrawnObjects(benchmark::State& state) {
  bench::EditorApp();
  TQXXYGraph graph;
  new QObject(&graph);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) new TGraphCircleObject(&graph);
    graph.ClearParts(0);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(MakeAndClearDrawnObjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
