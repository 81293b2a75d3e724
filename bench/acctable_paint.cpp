// A full paint of a large accounting table: 26 columns by 100 rows of formatted numbers
// (half of them typed answers) should take well under 30 ms, so that scrolling the page
// or typing in a cell never stutters.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "answers/accounting_grid.h"
#include "answers/accounting_table.h"
#include "bench/acctable_bench.h"
#include "bench/formula_editor_bench.h"
#include "document/problem.h"

namespace {

void AccountingTablePaint(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::TKRVProblem problem;
  krv::TKRVAccountingTable table;
  table.SetProblem(&problem);
  krv::bench::FillLargeTable(table, [](int col, int row) { return QString::number((row * 26 + col) * 37 - 20000); });
  for (int index = 0; index < table.CellCount(); ++index) {
    krv::TKRVAccountingCell& cell = *table.CellByIndex(index);
    cell.Align = krv::TKRVCellAlign::Right;
    cell.IsNumber = cell.Kind == krv::TKRVCellKind::Text;
  }
  krv::TKRVAccountingGrid grid;
  for (int col = 0; col < 26; ++col) table.Columns[col]->WidthM = 8;
  grid.SetTable(&table);
  QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    grid.render(&painter);
  }
  state.counters["width"] = grid.width();
  state.counters["height"] = grid.height();
}
BENCHMARK(AccountingTablePaint)->Unit(benchmark::kMillisecond);

}  // namespace
