// The first hover of a learning aid: the answer review tooltip of a finished wrong
// field (a formula label) and the hover popup of a rollover popup step showing three
// steps, each made, laid out and shown. A user expects either within 50 ms of the
// mouse coming to rest.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "answers/response_hint.h"
#include "bench/bench_application.h"
#include "bench/bench_engine.h"
#include "document/message.h"
#include "document/problem.h"
#include "player/popup_step.h"
#include "player/steps_rollover.h"

namespace {

QApplication& application() {
  return krv::bench::benchApplication("bench_learning_aids");
}

void BM_FirstResponseTooltip(benchmark::State& state) {
  application();
  krv::bench::registerEngineOnce();
  for (auto _ : state) {
    krv::TfrmResponseHint hint;
    hint.SetInterpretFunctions(true);
    hint.SetResponse(QStringLiteral("@DIV{2*x+1;3}-sqrt(x^2+4)"));
    hint.ShowAt(QPoint(100, 100));
    benchmark::DoNotOptimize(hint.width());
  }
}
BENCHMARK(BM_FirstResponseTooltip)->Unit(benchmark::kMillisecond);

void BM_FirstRolloverOfThreeSteps(benchmark::State& state) {
  application();
  krv::bench::registerEngineOnce();
  krv::TKRVProblem problem;
  problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/learning_aids.krvgs"));
  auto* step = dynamic_cast<krv::TKRVPopupStep*>(problem.FindObject(QStringLiteral("PS3")));
  if (!step || step->Message().StepCount() != 3) {
    state.SkipWithError("the sample's rollover popup step PS3 with three steps is missing");
    return;
  }
  for (auto _ : state) {
    krv::TfrmStepsRollover popup(step->Message(), 1000);
    popup.ShowAt(QPoint(100, 100));
    benchmark::DoNotOptimize(popup.height());
  }
}
BENCHMARK(BM_FirstRolloverOfThreeSteps)->Unit(benchmark::kMillisecond);

}  // namespace
