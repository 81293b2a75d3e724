// 100 moves of an XY cursor's point on an extra large graph with three plots, each
// updating the student's response, the field's text in the exercise and the picture
// the graph shows: a user expects under 5 ms a move, so that the point keeps up with
// the mouse: the time of one iteration is that of 100 moves.
//
// The same on a graph that also shades two regions, each move repainted as the
// control repaints (the picture, then the point's layer over it): under 2 ms a move.
#include <QImage>
#include <benchmark/benchmark.h>

#include "bench/formula_editor_bench.h"
#include "charts/point_cursor.h"
#include "charts/xy_cursor.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "graph/xy_graph_control.h"
#include "host/library_startup.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"

namespace {

const char* const kExercise =
    R"(<krv><objects>)"
    R"(<xygraph name="X1" grid="1" size="xlarge" title="three curves">)"
    R"(<xaxis labelspacing="2" title="x" min="-10" max="10" tickspacing="0.5"/>)"
    R"(<yaxis labelspacing="2" title="y" min="-10" max="10" tickspacing="0.5"/>)"
    R"(<plot linecolor="clBlue" type="function" fx="x^2/2-5"/>)"
    R"(<plot linecolor="clRed" type="function" fx="sin(x)*3"/>)"
    R"(<plot linecolor="clGreen" type="function" fx="x/2+1"/>)"
    R"(</xygraph>)"
    R"(<xycursor name="XC1" graph="X1" show="1"><points><pt x="2" y="3"/></points></xycursor>)"
    R"(</objects></krv>)";

const char* const kExerciseWithRegions =
    R"(<krv><objects>)"
    R"(<xygraph name="X1" grid="1" size="xlarge" title="three curves">)"
    R"(<xaxis labelspacing="2" title="x" min="-10" max="10" tickspacing="1"/>)"
    R"(<yaxis labelspacing="2" title="y" min="-10" max="10" tickspacing="1"/>)"
    R"(<plot linecolor="clBlue" type="function" fx="x^2/2-5"/>)"
    R"(<plot linecolor="clRed" type="function" fx="sin(x)*3"/>)"
    R"(<plot linecolor="clGreen" type="function" fx="x/2+1"/>)"
    R"(<region x="0" y="-8" color="$00C0FFC0"/><region x="0" y="8" color="$00FFC0C0"/>)"
    R"(</xygraph>)"
    R"(<xycursor name="XC1" graph="X1" show="1"><points><pt x="2" y="3"/></points></xycursor>)"
    R"(</objects></krv>)";

QWidget* Place(krv::TKRVProblem& problem, krv::rt::RichView& view, const QString& name) {
  QString stored = name;
  QWidget* control = problem.ObjectManager().CreateObjectControl(view, stored, {});
  auto item = std::make_unique<krv::rt::ControlItem>(control);
  item->text = stored;
  view.document().append(std::move(item));
  problem.ObjectManager().RefreshControls(view, control);
  return control;
}

// The exercise loaded, its graph X1 and cursor XC1 placed in a view, as a page shows them.
struct Scene {
  krv::TKRVProblem problem;
  krv::rt::RichView view;
  krv::TKRVXYGraphControl* graph = nullptr;
  krv::TKRVXYPointCursor* point = nullptr;

  explicit Scene(const char* exercise) {
    problem.LoadFromBytes(exercise);
    view.setStyles(problem.SharedStyleSheet());
    view.resize(600, 800);
    graph = dynamic_cast<krv::TKRVXYGraphControl*>(Place(problem, view, "X1"));
    Place(problem, view, "XC1");
    point = dynamic_cast<krv::TKRVXYCursor*>(problem.FindObject("XC1"))->ActivePointCursor();
  }
  // The i-th of the moves every iteration makes.
  void move(int i) { point->MoveTo(krv::bsDrag, -9 + (i % 37) * 0.5, -8 + (i % 29) * 0.55); }
};

void CursorDrag(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::registerSubsystems();
  Scene scene(kExercise);
  scene.graph->RebuildPicture();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      scene.move(i);
      benchmark::DoNotOptimize(scene.graph->CurrentPicture().width());
    }
  }
}
BENCHMARK(CursorDrag)->Unit(benchmark::kMillisecond);

void CursorDragOverRegions(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::registerSubsystems();
  Scene scene(kExerciseWithRegions);
  QImage window(scene.graph->size(), QImage::Format_ARGB32_Premultiplied);
  scene.graph->render(&window);
  const int buildsBefore = scene.graph->PictureBuilds();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      scene.move(i);
      scene.graph->render(&window);  // the paint event the move asks for
    }
  }
  state.counters["picture_builds"] = scene.graph->PictureBuilds() - buildsBefore;
}
BENCHMARK(CursorDragOverRegions)->Unit(benchmark::kMillisecond);

}  // namespace
