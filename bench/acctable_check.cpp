// Check Answer on a large accounting table: 26 columns by 100 rows, half of the cells
// typed numbers, should finish within 20 ms, well below what a student notices.
#include <benchmark/benchmark.h>

#include "answers/accounting_table.h"
#include "document/control_info.h"
#include "document/problem.h"

namespace {

void AccountingTableCheck(benchmark::State& state) {
  krv::TKRVProblem problem;
  krv::TKRVAccountingTable table;
  table.SetProblem(&problem);
  while (table.ColCount() < 26) table.AddColumn();
  while (table.RowCount() < 100) table.AddRow();
  for (int row = 0; row < 100; ++row) {
    for (int col = 0; col < 26; ++col) {
      krv::TKRVAccountingCell& cell = table.EnsureCell(col, row);
      const QString value = QString::number(row * 26 + col);
      if (col % 2 == 0) {
        cell.Kind = krv::TKRVCellKind::InputField;
        cell.Text = value;
        cell.AddSolution(value);
        cell.Response = value;
      } else {
        cell.Text = value;
      }
    }
  }
  krv::TKRVControlInfo info;
  info.object = &table;
  if (table.CheckAnswer(info) != 0) state.SkipWithError("the table was not judged right");
  for (auto _ : state) benchmark::DoNotOptimize(table.CheckAnswer(info));
}
BENCHMARK(AccountingTableCheck)->Unit(benchmark::kMillisecond);

}  // namespace
