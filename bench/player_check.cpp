// The player's answer road. A Check Answer press on a step with 10 answer fields,
// from the press to the laid-out wrong-answer popup, should feel immediate: well
// under 100 ms. Continue showing the next three rich-text steps, under 50 ms.
#include <benchmark/benchmark.h>

#include "answers/input_field_controls.h"
#include "bench/player_bench.h"
#include "document/frame_host_widget.h"
#include "document/problem.h"
#include "platform/ui/scripted_presenter.h"
#include "player/popup_msg.h"

namespace {

using namespace krv;

void BM_CheckTenFieldsToFeedbackPopup(benchmark::State& state) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  auto panel = bench::previewPanel();
  bench::loadInto(*panel, bench::playerExercise(10, 12, 0));
  TKRVProblem& problem = panel->Problem();
  for (TKRVEqEditorField* field : panel->MainArea().findChildren<TKRVEqEditorField*>()) field->SetText("0");
  for (auto _ : state) {
    panel->CheckAnswer();  // every field wrong: the step's wrong message
    state.PauseTiming();
    if (!dynamic_cast<TfrmPopupMsg*>(problem.PopupForm())) state.SkipWithError("no feedback popup");
    problem.SetTries(0);
    problem.ClosePopup();
    presenter.clear();
    bench::settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CheckTenFieldsToFeedbackPopup)->Unit(benchmark::kMillisecond);

// Steps of prose in threes, each third one pausing for Continue.
QByteArray steppedExercise(int groups) {
  QByteArray steps;
  QByteArray controller;
  for (int i = 0; i < groups * 3; ++i) {
    const QByteArray n = QByteArray::number(i);
    steps += "<step name=\"P" + n + "\"" + (i % 3 == 2 ? " pause=\"1\"" : "") + "><rvxml><document>" +
             bench::prose(i) + bench::prose(i + 1) + "</document></rvxml></step>";
    controller += "<display step=\"P" + n + "\"/>";
  }
  QByteArray variables;
  for (int i = 1; i <= 20; ++i) variables += "<var name=\"V" + QByteArray::number(i) + "\" type=\"int\"/>";
  return "<krv><objects>" + variables + "</objects><windows><window name=\"W\">" + steps +
         "</window></windows><layout type=\"full\"><frame window=\"W\"/></layout><controller>" + controller +
         "</controller></krv>";
}

void BM_ContinueShowsThreeSteps(benchmark::State& state) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  auto panel = bench::previewPanel();
  const QByteArray bytes = steppedExercise(20);
  bench::loadInto(*panel, bytes);
  TKRVProblem& problem = panel->Problem();
  for (auto _ : state) {
    if (problem.ExerciseState() != esPaused) {
      state.PauseTiming();
      bench::loadInto(*panel, bytes);
      state.ResumeTiming();
    }
    panel->CheckAnswer();  // Continue
  }
}
BENCHMARK(BM_ContinueShowsThreeSteps)->Unit(benchmark::kMillisecond);

}  // namespace
