// The drawing grapher's two windows as a student meets them: the Graph Window opened on
// a drawing of 8 objects up to its first painted picture (the dialog answered at once),
// a user expects under 100 ms; the review tooltip's first hover over a finished grapher
// (two graphs of 8 objects each), under 50 ms.
#include <benchmark/benchmark.h>

#include <QDialog>
#include <QEnterEvent>

#include <stdexcept>

#include "bench/formula_editor_bench.h"
#include "charts/xy_graph.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "graph/sd_grapher.h"
#include "graph/sdgrapher_button.h"
#include "graph/sdgrapher_hint.h"
#include "host/library_startup.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/presenter.h"
#include "platform/ui/scripted_presenter.h"

namespace {

const char* const kExercise =
    R"(<krv><objects>)"
    R"(<xygraph name="X1" size="medium"><xaxis min="-6" max="6" tickspacing="1"/><yaxis min="-6" max="6" tickspacing="1"/>)"
    R"(<plot linecolor="clBlue" type="function" fx="x^2/4-3"/></xygraph>)"
    R"(<sdgrapher name="SDG1" graph="X1" sampleanswer="1"><answer>)"
    R"(<object type="line"><point x="0" y="1"/><point x="1" y="3"/></object>)"
    R"(<object type="circle"><point x="0" y="0"/><point x="2" y="0"/></object>)"
    R"(<object type="point"><point x="1" y="1"/></object>)"
    R"(<object type="point"><point x="-2" y="3"/></object>)"
    R"(<object type="parabola"><point x="0" y="-2"/><point x="2" y="0"/></object>)"
    R"(<object type="arrow1"><point x="-4" y="-4"/><point x="-1" y="-2"/></object>)"
    R"(<object type="rectangle"><point x="3" y="3"/><point x="5" y="5"/></object>)"
    R"(<object type="triangle"><point x="-5" y="1"/><point x="-3" y="1"/><point x="-4" y="4"/></object>)"
    R"(</answer></sdgrapher>)"
    R"(</objects></krv>)";

// The student's drawing: 8 objects, none of them the answer.
const char* const kDrawing =
    "line (0,0) (1,1); line (-3,2) (3,-2); circle (1,1) (2,1); point (2,2); point (-1,-1); "
    "arrow1 (-5,-5) (-2,-1); rectangle (2,-4) (4,-2); triangle (-5,0) (-4,0) (-4,2)";

// An exercise with its graph and the grapher's button placed in a view, as the text places them.
struct PlacedGrapher {
  krv::TKRVProblem problem;
  krv::rt::RichView view;
  std::vector<std::unique_ptr<QWidget>> controls;
  krv::TKRVControlInfo buttonInfo;

  PlacedGrapher() {
    problem.LoadFromBytes(kExercise);
    place(*problem.FindObject("X1"));
    buttonInfo.control = &place(grapher());
    buttonInfo.object = &grapher();
    grapher().SetDrawnText(kDrawing);
    if (grapher().DrawnText().count(u';') != 7) throw std::runtime_error("the drawing did not load");
  }
  krv::TKRVSDGrapher& grapher() { return dynamic_cast<krv::TKRVSDGrapher&>(*problem.FindObject("SDG1")); }
  QWidget& place(krv::TKRVNamedObject& object) {
    controls.emplace_back(object.NewControl(view, {}, {}));
    int offset = 0;
    object.RefreshControl(view, controls.back().get(), offset);
    return *controls.back();
  }
};

void OpenGraphWindow(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::registerSubsystems();
  krv::ui::ScriptedPresenter presenter;
  krv::ui::PresenterScope scope{presenter};
  PlacedGrapher placed;
  for (auto _ : state) {
    presenter.answerDialog([](QDialog& dialog) {
      benchmark::DoNotOptimize(dialog.grab().width());  // the first painted window
      return QDialog::Accepted;
    });
    placed.grapher().OpenGraphWindow();
  }
}
BENCHMARK(OpenGraphWindow)->Unit(benchmark::kMillisecond);

void FirstHoverOfTheReviewTooltip(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::registerSubsystems();
  krv::ui::ScriptedPresenter presenter;
  krv::ui::PresenterScope scope{presenter};
  for (auto _ : state) {
    state.PauseTiming();
    auto placed = std::make_unique<PlacedGrapher>();
    placed->grapher().Finish(placed->buttonInfo);
    auto& button = dynamic_cast<krv::TKRVSDGrapherButton&>(*placed->buttonInfo.control);
    button.show();
    state.ResumeTiming();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&button, &enter);
    benchmark::DoNotOptimize(button.Hint()->grab().width());
    state.PauseTiming();
    placed.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FirstHoverOfTheReviewTooltip)->Unit(benchmark::kMillisecond);

}  // namespace
