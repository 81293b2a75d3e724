// Paging through an exercise in the builder: an author presses Page Down from the top
// of the text to its end. A page should cost the same whatever lies below it, and the
// whole walk should grow as the text does: twice the text, twice the pages, about twice
// the time, up to 12.8 MB.
//
// Beside each, the peer: the same exercise with its steps' prose alone (no answer
// fields in the text), paged the same way in the same window.
#include <benchmark/benchmark.h>

#include <QScrollBar>
#include <memory>

#include "bench/open_builder.h"

namespace {

using krv::bench::OpenBuilder;
using krv::bench::openBuilder;

// Page Down once; false when the text did not move (its end).
bool pageDown(OpenBuilder& builder) {
  const int before = builder.text->verticalScrollBar()->value();
  builder.press(Qt::Key_PageDown);
  return builder.text->verticalScrollBar()->value() != before;
}

void label(benchmark::State& state, const OpenBuilder& builder, int pages) {
  state.counters["pages"] = pages;
  state.SetLabel(QByteArray::number(builder.bytes / 1024).toStdString() + " KB");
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
    while (pageDown(builder)) ++pages;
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
    for (int i = 0; i < kPages; ++i) pageDown(builder);
  }
  state.SetItemsProcessed(state.iterations() * kPages);
  label(state, builder, kPages);
}

void BM_BuilderPageDownToEnd(benchmark::State& state) { pageToTheEnd(state, true); }
BENCHMARK(BM_BuilderPageDownToEnd)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuilderPageDownToEndProsePeer(benchmark::State& state) { pageToTheEnd(state, false); }
BENCHMARK(BM_BuilderPageDownToEndProsePeer)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuilderPageNearTop(benchmark::State& state) { pageNearTheTop(state, true); }
BENCHMARK(BM_BuilderPageNearTop)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuilderPageNearTopProsePeer(benchmark::State& state) { pageNearTheTop(state, false); }
BENCHMARK(BM_BuilderPageNearTopProsePeer)->Apply(krv::bench::doublingBuilderSizes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
