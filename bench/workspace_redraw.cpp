// Dragging a selection in the figure editor redraws the figure with the selected
// elements highlighted on every mouse move: for a 300 x 200 figure of 200 elements with
// 10 selected, RedrawHighlighted should stay under 16 ms (one frame).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/bench_application.h"
#include "figure/figure.h"
#include "figure/figure_workspace.h"

namespace {

QApplication& application() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return krv::bench::benchApplication("bench_workspace_redraw");
}

void RedrawHighlighted(benchmark::State& state) {
  application();
  krv::fig::TKRVFigure figure;
  figure.Width = 300;
  figure.Height = 200;
  krv::fig::TFigureWorkSpace workspace(figure);
  for (int i = 0; i < 200; ++i) {
    const QPointF p(i % 20 * 15, i / 20 * 20);
    krv::fig::TAbstractElement* made =
        i % 2 ? workspace.Manager().CreateEllipse(nullptr, p, krv::fig::fSolid, p + QPointF(12, 15))
              : workspace.Manager().CreateRectangle(nullptr, p, krv::fig::fUnfilled, p + QPointF(12, 15));
    if (i % 20 == 0) workspace.AddToSelection(made);
  }
  for (auto _ : state) workspace.RedrawHighlighted();
}
BENCHMARK(RedrawHighlighted)->Unit(benchmark::kMillisecond);

}  // namespace
