// Reading a figure takes time and memory in proportion to its elements: 100,000
// rectangles should read in under 2 s and under 200 MB. Three namings, since names are
// made unique as they are read: every element named apart, none named, and all bearing
// one name (the first keeps it, the next thousand are numbered, the rest are dropped
// with a warning). Reported per size: the time and, as counters, the peak memory above
// the start and the elements read.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/bench_application.h"
#include "bench/peak_memory.h"
#include "figure/figure.h"
#include "tests/figure/figure_io.h"

namespace {

enum Naming { kDistinct, kUnnamed, kAllAlike };

QByteArray FigureOfRectangles(int count, Naming naming) {
  QByteArray xml = "<figure version=\"0.9\" name=\"F\" width=\"400\" height=\"400\">";
  for (int i = 0; i < count; ++i) {
    const QByteArray name = naming == kDistinct ? "R" + QByteArray::number(i) : QByteArray(naming == kAllAlike ? "R" : "");
    xml += "<rectangle name=\"" + name + "\" shiftx=\"0\" shifty=\"0\" originx=\"" + QByteArray::number(i % 400) +
           "\" originy=\"" + QByteArray::number(i % 300) +
           "\" insertx=\"0\" inserty=\"0\" angle=\"0\" width=\"10\" height=\"5\" color=\"clGray\" "
           "backcolor=\"clWhite\" fill=\"fUnfilled\" style=\"Solid\"/>";
  }
  return xml + "</figure>";
}

void FigureRead(benchmark::State& state) {
  krv::bench::benchApplication("bench_figure_read");
  const QByteArray xml = FigureOfRectangles(static_cast<int>(state.range(0)), static_cast<Naming>(state.range(1)));
  double peak = 0;
  int elements = 0;
  for (auto _ : state) {
    peak = krv::bench::PeakMiBOf([&] {
      krv::fig::TKRVFigure figure;
      krv::fig::testing::Load(figure, xml);
      elements = figure.ElementCount();
    });
  }
  state.counters["peak_MiB"] = peak;
  state.counters["elements"] = elements;
}
BENCHMARK(FigureRead)
    ->ArgsProduct({{12500, 25000, 50000, 100000}, {kDistinct, kUnnamed}})
    ->ArgsProduct({{1000, 2000, 4000}, {kAllAlike}})
    ->ArgNames({"elements", "naming"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
