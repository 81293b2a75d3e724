// Typing into a two-page text: one typed character, the new layout and a paint of
// the view in a document of about 60 paragraphs with 20 hosted widgets must stay
// well under 10 ms for typing to feel instant.
#include <benchmark/benchmark.h>

#include <QPixmap>
#include <QWidget>

#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/style_sheet.h"
#include "richtext_bench.h"

namespace {

using krv::bench::richTextApplication;
using krv::bench::richTextSheet;

void fill(krv::rt::RichDoc& doc) {
  for (int p = 0; p < 60; ++p) {
    doc.appendText(QStringLiteral("Find the value of x in the equation below when "), 0);
    doc.appendText(QStringLiteral("y = %1 ").arg(p), 1, 0, false);
    if (p % 3 == 0) {
      auto* widget = new QWidget;
      widget->resize(80, 22);
      auto item = std::make_unique<krv::rt::ControlItem>(widget);
      item->newParagraph = false;
      doc.append(std::move(item));
    }
    doc.appendText(QStringLiteral("then round your answer to two decimal places."), 0, 0, false);
  }
}

void TypeOneCharacterFormatAndPaint(benchmark::State& state) {
  richTextApplication();
  krv::rt::RichEdit edit;
  edit.setStyles(richTextSheet());
  edit.resize(600, 800);
  fill(edit.document());
  edit.documentChanged();
  edit.editor().setCaret({30, 10});
  edit.format();
  QPixmap target(edit.viewport()->size());
  for (auto _ : state) {
    edit.editor().typeText(QStringLiteral("a"));
    edit.format();
    edit.viewport()->render(&target);
    benchmark::DoNotOptimize(edit.documentHeight());
  }
}
BENCHMARK(TypeOneCharacterFormatAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
