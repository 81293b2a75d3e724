// Laying out a long exercise page: a student resizing the window expects 200
// paragraphs of 5 items with 50 live answer widgets to re-flow in under 5 ms.
#include <benchmark/benchmark.h>

#include <QWidget>

#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "richtext_bench.h"

namespace {

using krv::bench::richTextApplication;
using krv::bench::richTextSheet;

void fill(krv::rt::RichDoc& doc) {
  for (int p = 0; p < 200; ++p) {
    doc.appendText(QStringLiteral("Find the value of x in the equation below when "), 0);
    doc.appendText(QStringLiteral("y = %1 ").arg(p), 1, 0, false);
    if (p % 4 == 0) {
      auto* widget = new QWidget;
      widget->resize(80, 22);
      auto item = std::make_unique<krv::rt::ControlItem>(widget);
      item->newParagraph = false;
      doc.append(std::move(item));
    } else {
      doc.appendText(QStringLiteral("and z = 4, "), 0, 0, false);
    }
    doc.appendText(QStringLiteral("then round your answer to two decimal places "), 0, 0, false);
    doc.appendText(QStringLiteral("before you press Check Answer."), 1, 0, false);
  }
}

void Format200ParagraphsWith50Widgets(benchmark::State& state) {
  richTextApplication();
  krv::rt::RichView view;
  view.setStyles(richTextSheet());
  view.resize(600, 400);
  fill(view.document());
  view.format();  // warm-up: widgets hosted, words measured
  for (auto _ : state) {
    view.format();
    benchmark::DoNotOptimize(view.documentHeight());
  }
}
BENCHMARK(Format200ParagraphsWith50Widgets)->Unit(benchmark::kMicrosecond);

// The same with every word measured anew (a new style sheet empties the word cache).
void Format200ParagraphsAfterStyleChange(benchmark::State& state) {
  richTextApplication();
  krv::rt::RichView view;
  const auto styles = richTextSheet();
  view.resize(600, 400);
  fill(view.document());
  for (auto _ : state) {
    view.setStyles(styles);
    view.format();
    benchmark::DoNotOptimize(view.documentHeight());
  }
}
BENCHMARK(Format200ParagraphsAfterStyleChange)->Unit(benchmark::kMicrosecond);

// A word of state.range(0) characters without a blank (a pasted link or data) broken
// into lines of a narrow view: the time must grow in proportion to its length.
void FormatOneLongWord(benchmark::State& state) {
  richTextApplication();
  krv::rt::RichView view;
  view.setStyles(richTextSheet());
  view.resize(200, 400);
  view.document().appendText(QString(static_cast<qsizetype>(state.range(0)), u'x'));
  for (auto _ : state) {
    view.format();
    benchmark::DoNotOptimize(view.documentHeight());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(FormatOneLongWord)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
