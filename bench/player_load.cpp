// Opening an exercise in the player: reading a 200 KB exercise and showing it for
// the first time through the problem panel should take under 0.5 s.
#include <benchmark/benchmark.h>

#include "bench/player_bench.h"
#include "platform/ui/scripted_presenter.h"

namespace {

using namespace krv;

void BM_LoadAndDisplay200KB(benchmark::State& state) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  auto panel = bench::previewPanel();
  const QByteArray bytes = bench::playerExercise(10, 40, 260);
  for (auto _ : state) {
    bench::loadInto(*panel, bytes);
    state.PauseTiming();
    bench::settle();
    state.ResumeTiming();
  }
  state.counters["KB"] = bytes.size() / 1024.0;
}
BENCHMARK(BM_LoadAndDisplay200KB)->Unit(benchmark::kMillisecond);

}  // namespace
