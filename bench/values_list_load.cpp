// The Algorithmic Values List reloads every time the author opens it or changes the
// list: loading 200 variables, with every row measured for its wrapped text, should
// take under 100 ms.
#include <benchmark/benchmark.h>

#include "bench/builder_bench.h"
#include "builder/values_list.h"
#include "document/problem.h"
#include "host/library_startup.h"

namespace {

QByteArray ManyVariables(int count) {
  QByteArray objects;
  for (int i = count; i >= 1; --i) {
    const QByteArray n = QByteArray::number(i);
    objects += "<var name=\"V" + n + "\" type=\"real\" format=\"-.##\" group=\"G" + QByteArray::number(i % 7) +
               "\" instructorcomments=\"The value number " + n +
               " of the exercise, used in the answer.\"><constraint><limits><limit type=\"ge\">1</limit>"
               "<limit type=\"le\">" + n + "0</limit></limits></constraint></var>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<krv version=\"1.0\"><objects>" + objects + "</objects></krv>";
}

void BM_LoadVariables(benchmark::State& state) {
  krv::bench::playerApplication();
  static krv::LibraryStartup startup(7);
  krv::TKRVProblem problem;
  problem.LoadFromBytes(ManyVariables(static_cast<int>(state.range(0))));
  krv::TfrmVarListMgr list;
  list.SetProblem(&problem);
  list.LoadVariables();  // values generated once, as the author has seen them
  for (auto _ : state) list.LoadVariables();
  state.SetLabel(std::to_string(state.range(0)) + " variables");
}
BENCHMARK(BM_LoadVariables)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
