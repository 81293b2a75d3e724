// The figure editor hit-tests under the mouse on every move and selects by rubber
// band: HitTestList and FindElements over 200 elements should each take under 2 ms,
// so that a mouse move over a full figure stays instant.
#include <benchmark/benchmark.h>

#include "figure/figure.h"
#include "figure/figure_manager.h"
#include "figure/line_element.h"

namespace {

// 200 rectangles, ellipses and lines in a 600 x 400 figure, every tenth turned.
void FillFigure(krv::fig::TKRVFigure& figure, krv::fig::TFigureManager& manager) {
  figure.Width = 600;
  figure.Height = 400;
  manager.UpdateViewPort();
  for (int i = 0; i < 200; ++i) {
    const QPointF p(i % 20 * 30, i / 20 * 40);
    krv::fig::TAbstractElement* made = nullptr;
    switch (i % 3) {
      case 0: made = manager.CreateRectangle(nullptr, p, krv::fig::fSolid, p + QPointF(20, 25)); break;
      case 1: made = manager.CreateEllipse(nullptr, p, krv::fig::fUnfilled, p + QPointF(25, 20)); break;
      default: made = manager.CreateLine(nullptr, p, 0, 0, 1, p + QPointF(20, 30)); break;
    }
    if (i % 10 == 0) made->SetRotation("15");
  }
}

void HitTestList(benchmark::State& state) {
  krv::fig::TKRVFigure figure;
  krv::fig::TFigureManager manager(figure);
  FillFigure(figure, manager);
  krv::fig::TElementList all;
  for (int i = 0; i < figure.ElementCount(); ++i) all.push_back(figure.Element(i));
  for (auto _ : state) benchmark::DoNotOptimize(manager.HitTestList(all, 599, 1));  // nothing there: every element tried
}
BENCHMARK(HitTestList)->Unit(benchmark::kMillisecond);

void FindElementsInBand(benchmark::State& state) {
  krv::fig::TKRVFigure figure;
  krv::fig::TFigureManager manager(figure);
  FillFigure(figure, manager);
  for (auto _ : state) {
    krv::fig::TElementList found;
    manager.FindElements(nullptr, found, false, 0, 0, 600, 400);
    benchmark::DoNotOptimize(found.size());
  }
}
BENCHMARK(FindElementsInBand)->Unit(benchmark::kMillisecond);

void FindElementsByClick(benchmark::State& state) {
  krv::fig::TKRVFigure figure;
  krv::fig::TFigureManager manager(figure);
  FillFigure(figure, manager);
  for (auto _ : state) {
    krv::fig::TElementList found;
    manager.FindElements(nullptr, found, false, 599, 1, 599, 1);
    benchmark::DoNotOptimize(found.size());
  }
}
BENCHMARK(FindElementsByClick)->Unit(benchmark::kMillisecond);

}  // namespace
