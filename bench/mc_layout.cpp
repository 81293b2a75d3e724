// A multiple choice of 10 choices, each of three paragraphs, in two columns. When the
// window is resized the choices are laid out again for the new width; a user expects
// that to keep up with the mouse (well under 30 ms a step). Rebuilding the control
// from the model (after an edit in the builder, or a new attempt) should stay well
// under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/bench_application.h"
#include "answers/answer_objects.h"
#include "answers/mult_choice.h"
#include "answers/mult_choice_control.h"
#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/stand_in_object.h"
#include "platform/richtext/rich_view.h"

namespace {

QApplication& application() {
  return krv::bench::benchApplication("bench_mc_layout");
}

QString TenChoicesOfThreeParagraphs() {
  QString choices;
  for (int i = 0; i < 10; ++i) {
    choices += QStringLiteral("<answer%1><rvxml><document stringtags=\"0\">").arg(i == 0 ? " correct=\"1\"" : "");
    for (int p = 0; p < 3; ++p)
      choices += QStringLiteral("<text>Choice %1, paragraph %2: the rate of change of the quantity over the "
                                "interval, taken as a ratio of the two differences.</text>")
                     .arg(i + 1)
                     .arg(p + 1);
    choices += QStringLiteral("</document></rvxml></answer>");
  }
  return QStringLiteral("<multchoice name=\"M1\" columns=\"2\">") + choices + QStringLiteral("</multchoice>");
}

struct ChoicesOnScreen {
  ChoicesOnScreen() {
    krv::registerStandInObjects();
    krv::registerAnswerObjects();
    problem.LoadFromBytes(("<krv version=\"1.0\"><objects>" + TenChoicesOfThreeParagraphs() + "</objects></krv>").toUtf8());
    view.resize(800, 600);
    view.setStyles(problem.SharedStyleSheet());
    problem.LoadContentXML(view, "<rvxml><document stringtags=\"0\"><text>Pick one:</text><control name=\"M1\"/>"
                                 "</document></rvxml>");
    control = dynamic_cast<krv::TKRVMCControl*>(problem.ObjectManager().Controls(0)->control.data());
  }
  QApplication& app = application();  // before any widget
  krv::TKRVProblem problem;
  krv::rt::RichView view;
  krv::TKRVMCControl* control = nullptr;
};

void BM_ResizeStep(benchmark::State& state) {
  ChoicesOnScreen screen;
  if (!screen.control || screen.control->AnswerPanelCount() != 10) {
    state.SkipWithError("the control was not placed");
    return;
  }
  int width = 700;
  for (auto _ : state) {
    width = width == 700 ? 640 : 700;
    screen.control->setHostedWidth(width);
    benchmark::DoNotOptimize(screen.control->height());
  }
}
BENCHMARK(BM_ResizeStep)->Unit(benchmark::kMillisecond);

void BM_RebuildControl(benchmark::State& state) {
  ChoicesOnScreen screen;
  if (!screen.control) {
    state.SkipWithError("the control was not placed");
    return;
  }
  auto& model = dynamic_cast<krv::TKRVMultChoice&>(screen.control->Model());
  for (auto _ : state) {
    model.RebuildControl(screen.control);
    benchmark::DoNotOptimize(screen.control->height());
  }
}
BENCHMARK(BM_RebuildControl)->Unit(benchmark::kMillisecond);

}  // namespace
