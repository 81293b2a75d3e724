// The editable grid of the builder's dialogs filled with 1,000 rows of three columns
// whose texts wrap over several lines, then shown: opening a dialog with a long list
// (a values list, a table of answers) should take well under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/bench_application.h"
#include "platform/ui/edit_grid.h"

namespace {

QApplication& application() {
  return krv::bench::benchApplication("bench_edit_grid");
}

void BM_FillAndShowThousandRows(benchmark::State& state) {
  application();
  const QString longText = QStringLiteral("a value long enough to wrap over two or three lines of its column, row ");
  for (auto _ : state) {
    krv::ui::EditGrid grid;
    grid.resize(460, 400);
    grid.SetColumns({{"Operator", 98, krv::ui::GridCellKind::List, Qt::AlignCenter, {"=", "<"}},
                     {"Value", 220},
                     {"Note", 120}});
    for (int row = 0; row < 1000; ++row) {
      grid.InsertRow(row);
      grid.SetCellText(row, 0, QStringLiteral("="));
      grid.SetCellText(row, 1, longText + QString::number(row));
      grid.SetCellText(row, 2, QStringLiteral("note %1").arg(row));
    }
    grid.show();
    benchmark::DoNotOptimize(grid.grab());
  }
}
BENCHMARK(BM_FillAndShowThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace
