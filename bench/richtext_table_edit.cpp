// Typing into a table cell: one character typed into a cell of a 20 x 10 table in a
// two-page text, with the new layout and a paint of the view, must stay well under
// 10 ms for typing to feel instant (as typing into plain text).
#include <benchmark/benchmark.h>

#include <QPixmap>

#include "platform/richtext/rich_edit.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"
#include "richtext_bench.h"

namespace {

using krv::bench::richTextApplication;
using krv::bench::richTextSheet;

void TypeIntoATableCellFormatAndPaint(benchmark::State& state) {
  richTextApplication();
  krv::rt::RichEdit edit;
  edit.setStyles(richTextSheet());
  edit.resize(600, 800);
  for (int p = 0; p < 30; ++p) {
    edit.document().appendText(QStringLiteral("Find the value of x in the equation below, then round it."));
  }
  edit.documentChanged();
  edit.editor().setCaret({15, 0});
  edit.insertTable(20, 10, 1, 1);
  krv::rt::TableItem* table = edit.currentCell().table;
  for (int r = 0; r < 20; ++r) {
    for (int c = 0; c < 10; ++c) {
      edit.enterCell(table, r, c);
      edit.innermostEditor().typeText(QStringLiteral("%1").arg(r * 10 + c));
    }
  }
  edit.enterCell(table, 10, 5);
  edit.format();
  QPixmap target(edit.viewport()->size());
  for (auto _ : state) {
    edit.innermostEditor().typeText(QStringLiteral("a"));
    edit.format();
    edit.viewport()->render(&target);
    benchmark::DoNotOptimize(edit.documentHeight());
  }
}
BENCHMARK(TypeIntoATableCellFormatAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
