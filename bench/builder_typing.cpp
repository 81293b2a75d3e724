// A character typed into the builder's question text, as an author types it (the key
// events a keyboard sends, one key at a time, each waited for): at the end of the text and
// at its top, by the size of the text. A key should cost about what it costs at 0.8 MB
// whatever the length of the text (the smaller sizes run beside the larger ones).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/open_builder.h"

namespace {

using krv::bench::OpenBuilder;
using krv::bench::openBuilder;

// Types "x" (timed) at the end (`atEnd`) or the top of the text, and takes it out again
// with Backspace (untimed).
void typeInTheText(benchmark::State& state, bool atEnd) {
  const std::unique_ptr<OpenBuilder> open = openBuilder(state, true);
  if (!open) return;
  OpenBuilder& builder = *open;
  builder.press(atEnd ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
  for (auto _ : state) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(builder.text, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(builder.text, &up);
    QApplication::processEvents();
    state.PauseTiming();
    builder.press(Qt::Key_Backspace);
    state.ResumeTiming();
  }
  state.SetLabel(QByteArray::number(builder.bytes / 1024).toStdString() + " KB");
}

void BM_TypeAtTheEnd(benchmark::State& state) { typeInTheText(state, true); }
BENCHMARK(BM_TypeAtTheEnd)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TypeAtTheTop(benchmark::State& state) { typeInTheText(state, false); }
BENCHMARK(BM_TypeAtTheTop)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
