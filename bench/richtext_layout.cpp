// Laying out a long exercise page: a student resizing the window expects 200
// paragraphs of 5 items with 50 live answer widgets to re-flow in under 5 ms.
#include <benchmark/benchmark.h>

#include <QWidget>

#include "bench/peak_memory.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/doc_layout.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/text/qt_text_measurer.h"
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

// One paragraph of state.range(0) KB of ordinary words (a package member holding a
// long text) laid out at 600 pixels with the screen's fonts: time and memory grow in
// proportion to the text, and the layout takes well under the 2 bytes a character the
// text itself holds.
void LayOutOneLongParagraph(benchmark::State& state) {
  richTextApplication();
  const auto styles = richTextSheet();
  static const char* const words[] = {"the", "area", "of", "a", "rectangle", "is", "its", "width", "times",
                                      "its", "length,", "so", "round", "your", "answer", "to", "two", "places."};
  QString text;
  const qsizetype size = static_cast<qsizetype>(state.range(0)) * 1000;
  text.reserve(size + 16);
  for (size_t i = 0; text.size() < size; ++i) {
    text += QLatin1String(words[i % 18]);
    text += u' ';
  }
  krv::rt::RichDoc doc;
  doc.appendText(text);
  text.clear();
  krv::rt::WordWidthCache cache;
  krv::rt::LayoutEnv env;
  env.styles = styles.get();
  env.measurer = &krv::qtTextMeasurer();
  env.cache = &cache;
  double peak = 0;
  size_t lines = 0;
  for (auto _ : state) {
    peak = krv::bench::PeakMiBOf([&] {
      const auto layout = krv::rt::DocLayout::build(doc, env, 600);
      lines = layout->lines.size();
    });
  }
  state.counters["text_MB"] = static_cast<double>(size) / 1e6;
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["peak_MiB"] = peak;
  state.counters["peak_per_text_byte"] = peak * 1048576.0 / static_cast<double>(size);
}
BENCHMARK(LayOutOneLongParagraph)->Arg(7500)->Arg(15000)->Arg(30000)->Arg(60000)->Iterations(1)->Unit(benchmark::kMillisecond);

// state.range(0) texts, each one word of 10,211 characters (3 MB at 300, what one entity
// may expand to under the 4 MB cap), each a paragraph (state.range(1) = 0) or all in one
// (1), laid out at widths 0 and 300 as the rich text's fuzzer does: time in proportion
// to the texts.
void LayOutLongWordTexts(benchmark::State& state) {
  const auto styles = richTextSheet();
  krv::rt::RichDoc doc;
  const QString word(10211, u'x');
  for (int i = 0; i < state.range(0); ++i) doc.appendText(word, 0, 0, state.range(1) == 0 || i == 0);
  krv::FakeTextMeasurer measurer;
  krv::rt::LayoutEnv env;
  env.styles = styles.get();
  env.measurer = &measurer;
  double peak = 0;
  for (auto _ : state) {
    peak = krv::bench::PeakMiBOf([&] {
      for (const int width : {0, 300}) benchmark::DoNotOptimize(krv::rt::DocLayout::build(doc, env, width));
    });
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(LayOutLongWordTexts)
    ->ArgsProduct({{75, 150, 300, 600}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
