// A student types in an essay of two pages with 20 formulas: one keystroke, then the
// essay and the exercise text around it laid out again. A user expects typing to keep
// up with the keys: well under 30 ms a keystroke, also when the essay grows a line.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/bench_application.h"
#include "answers/answer_objects.h"
#include "answers/essay.h"
#include "answers/essay_control.h"
#include "document/control_info.h"
#include "document/krv_rich_view_edit.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/stand_in_object.h"
#include "platform/richtext/rich_view.h"

namespace {

QApplication& application() {
  return krv::bench::benchApplication("bench_essay_typing");
}

// About two printed pages: 60 paragraphs of some 30 words, a formula in every third.
QString TwoPagesWith20Formulas() {
  QString text = QStringLiteral("<rvxml><document stringtags=\"0\">");
  const QString words = QStringLiteral("the area of the square grows with the square of its side while the perimeter grows "
                                       "only in proportion so doubling the side gives four times the area ");
  for (int i = 0; i < 60; ++i) {
    text += QStringLiteral("<text>Paragraph %1: %2</text>").arg(i).arg(words);
    if (i % 3 == 0) text += QStringLiteral("<control name=\"$EQ\" br=\"0\" data=\"@DIV{%1;x+2}\"/>").arg(i + 1);
  }
  return text + QStringLiteral("</document></rvxml>");
}

struct EssayOnScreen {
  EssayOnScreen() {
    krv::registerStandInObjects();
    krv::registerAnswerObjects();
    problem.LoadFromBytes("<krv version=\"1.0\"><objects><essay name=\"ES1\"/></objects></krv>");
    dynamic_cast<krv::TKRVEssay&>(*problem.FindObject("ES1")).SetAnswerXML(TwoPagesWith20Formulas());
    view.resize(700, 500);
    view.setStyles(problem.SharedStyleSheet());
    problem.LoadContentXML(view, "<rvxml><document stringtags=\"0\"><text>Explain:</text><control name=\"ES1\"/>"
                                 "<text>Your instructor will read your answer.</text></document></rvxml>");
    control = dynamic_cast<krv::TKRVEssayControl*>(problem.ObjectManager().Controls(0)->control.data());
  }
  QApplication& app = application();  // before any widget
  krv::TKRVProblem problem;
  krv::rt::RichView view;
  krv::TKRVEssayControl* control = nullptr;
};

void Type(benchmark::State& state, const QString& key) {
  EssayOnScreen screen;
  if (!screen.control || screen.control->Editor().document().count() < 80)
    return state.SkipWithError("the essay did not load");
  krv::TKRVRichViewEdit& editor = screen.control->Editor();
  for (auto _ : state) {
    editor.insertText(key);
    benchmark::DoNotOptimize(screen.view.documentHeight());
  }
  state.counters["essay_px"] = screen.control->height();
}

void BM_EssayKeystroke(benchmark::State& state) { Type(state, QStringLiteral("a")); }
BENCHMARK(BM_EssayKeystroke)->Unit(benchmark::kMillisecond);

// Every key starts a new line: the essay grows and the text after it moves down.
void BM_EssayNewLine(benchmark::State& state) { Type(state, QStringLiteral("\n")); }
BENCHMARK(BM_EssayNewLine)->Unit(benchmark::kMillisecond);

}  // namespace
