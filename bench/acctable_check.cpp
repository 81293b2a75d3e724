// Check Answer on a large accounting table: 26 columns by 100 rows, half of the cells
// typed numbers, should finish within 20 ms, well below what a student notices.
#include <benchmark/benchmark.h>

#include "answers/accounting_table.h"
#include "bench/acctable_bench.h"
#include "document/control_info.h"
#include "document/problem.h"

namespace {

void AccountingTableCheck(benchmark::State& state) {
  krv::TKRVProblem problem;
  krv::TKRVAccountingTable table;
  table.SetProblem(&problem);
  krv::bench::FillLargeTable(table, [](int col, int row) { return QString::number(row * 26 + col); });
  krv::TKRVControlInfo info;
  info.object = &table;
  if (table.CheckAnswer(info) != 0) state.SkipWithError("the table was not judged right");
  for (auto _ : state) benchmark::DoNotOptimize(table.CheckAnswer(info));
}
BENCHMARK(AccountingTableCheck)->Unit(benchmark::kMillisecond);

}  // namespace
