// Paging through an exercise in the builder: an author presses Page Down from the top
// of the text to its end. A page should cost the same whatever lies below it, and the
// whole walk should grow as the text does: twice the text, twice the pages, about twice
// the time, up to 12.8 MB.
//
// Beside each, the peer: the same exercise with its steps' prose alone (no answer
// fields in the text), paged the same way in the same window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>

#include "bench/builder_bench.h"
#include "builder/main_form.h"
#include "host/library_startup.h"
#include "platform/richtext/rich_edit.h"

namespace {

// The builder shown with the exercise of `kilobytes` open; `text` is null when it did not
// open.
struct OpenBuilder {
  QTemporaryDir dir;
  krv::TfrmMain form;
  krv::rt::RichEdit* text = nullptr;
  qsizetype bytes = 0;

  OpenBuilder(qsizetype kilobytes, bool fields) {
    const QString path = dir.filePath(QStringLiteral("generated.krvex"));
    QByteArray exercise;
    if (!krv::bench::writeAuthoredExercise(path, kilobytes * 1024, exercise, fields)) return;
    bytes = exercise.size();
    form.OnDownloadFile = [](const QString& name) { return name; };
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();
    form.OpenFromSource(path, false);
    QApplication::processEvents();
    // The question frame: the longest text of the window.
    for (krv::rt::RichEdit* edit : form.findChildren<krv::rt::RichEdit*>()) {
      if (!text || edit->documentHeight() > text->documentHeight()) text = edit;
    }
    if (text) text->setFocus();
    QApplication::processEvents();
  }

  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(text, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(text, &up);
    // The scroll's paint and the controls it shows, as the author sees them.
    QApplication::processEvents();
  }

  // Page Down once; false when the text did not move (its end).
  bool pageDown() {
    const int before = text->verticalScrollBar()->value();
    press(Qt::Key_PageDown);
    return text->verticalScrollBar()->value() != before;
  }
};

// Sizes in KB, each twice the one before.
void doublingSizes(benchmark::internal::Benchmark* bench) {
  for (int size = 800; size <= 12800; size *= 2) bench->Arg(size);
}

void label(benchmark::State& state, const OpenBuilder& builder, int pages) {
  state.counters["pages"] = pages;
  state.SetLabel(QByteArray::number(builder.bytes / 1024).toStdString() + " KB");
}

// The builder with the exercise of the benchmark's size open; nullptr, and the benchmark
// skipped, when it did not open.
std::unique_ptr<OpenBuilder> openBuilder(benchmark::State& state, bool fields) {
  krv::bench::playerApplication();
  static krv::LibraryStartup startup(7);
  auto builder = std::make_unique<OpenBuilder>(state.range(0), fields);
  if (builder->text) return builder;
  state.SkipWithError("the exercise did not open");
  return nullptr;
}

void pageToTheEnd(benchmark::State& state, bool fields) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, fields);
  if (!open) return;
  OpenBuilder& builder = *open;
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    builder.press(Qt::Key_Home, Qt::ControlModifier);
    pages = 0;
    state.ResumeTiming();
    while (builder.pageDown()) ++pages;
  }
  label(state, builder, pages);
}

// Ten pages from the top, each a page's cost.
void pageNearTheTop(benchmark::State& state, bool fields) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, fields);
  if (!open) return;
  OpenBuilder& builder = *open;
  constexpr int kPages = 10;
  for (auto _ : state) {
    state.PauseTiming();
    builder.press(Qt::Key_Home, Qt::ControlModifier);
    state.ResumeTiming();
    for (int i = 0; i < kPages; ++i) builder.pageDown();
  }
  state.SetItemsProcessed(state.iterations() * kPages);
  label(state, builder, kPages);
}

void BM_BuilderPageDownToEnd(benchmark::State& state) { pageToTheEnd(state, true); }
BENCHMARK(BM_BuilderPageDownToEnd)->Apply(doublingSizes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuilderPageDownToEndProsePeer(benchmark::State& state) { pageToTheEnd(state, false); }
BENCHMARK(BM_BuilderPageDownToEndProsePeer)->Apply(doublingSizes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuilderPageNearTop(benchmark::State& state) { pageNearTheTop(state, true); }
BENCHMARK(BM_BuilderPageNearTop)->Apply(doublingSizes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuilderPageNearTopProsePeer(benchmark::State& state) { pageNearTheTop(state, false); }
BENCHMARK(BM_BuilderPageNearTopProsePeer)->Apply(doublingSizes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
