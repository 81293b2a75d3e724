// The values window re-reads every variable, answer field and array after each change
// of the exercise while it is open, and measures its rows. With 100 variables and 20
// answer fields an author expects it in well under 100 ms.
#include <benchmark/benchmark.h>

#include "bench/player_bench.h"
#include "builder/var_list.h"
#include "document/problem.h"
#include "host/library_startup.h"

namespace {

QByteArray ValuesExercise(int variables, int fields) {
  QByteArray objects;
  QByteArray text;
  for (int i = 1; i <= variables; ++i) {
    const QByteArray n = QByteArray::number(i);
    objects += "<var name=\"V" + n + "\" type=\"int\" group=\"g" + QByteArray::number(i % 7) +
               "\"><constraint><limits><limit type=\"ge\">2</limit><limit type=\"le\">90</limit></limits>"
               "<exclusions><expr>13</expr></exclusions></constraint></var>";
  }
  for (int i = 1; i <= fields; ++i) {
    const QByteArray n = QByteArray::number(i);
    objects += "<field name=\"S" + n + "\" rule=\"anyform\"><solution><expr>~V" + n + "*~V" +
               QByteArray::number(i + 1) + "+1</expr></solution></field>";
    text += "<control name=\"S" + n + "\"/>";
  }
  return "<krv version=\"1.0\"><objects>" + objects +
         "</objects><windows><window name=\"Q\"><step name=\"S\"><rvxml><document stringtags=\"0\"><text>Q</text>" +
         text + "</document></rvxml></step></window></windows><layout type=\"full\"><frame window=\"Q\"/></layout>"
                "<controller><display step=\"S\"/></controller></krv>";
}

void BM_VarListRefresh(benchmark::State& state) {
  krv::bench::playerApplication();
  static krv::LibraryStartup startup(7);
  krv::TKRVProblem problem;
  problem.LoadFromBytes(ValuesExercise(100, 20));
  krv::TFrmVarList window;
  window.SetProblem(&problem);
  for (auto _ : state) {
    window.Refresh();
    benchmark::DoNotOptimize(window.Grid()->rowCount());
  }
  if (window.Grid()->rowCount() != 120) state.SkipWithError("not every row was listed");
  state.SetLabel("100 variables, 20 answer fields");
}
BENCHMARK(BM_VarListRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
