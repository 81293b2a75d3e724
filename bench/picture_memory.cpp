// Pictures are decoded within a budget for the whole document (256 MB of pixels): ten
// PNG files of 5700 x 5700 pixels, small as files, in one figure, or thirty in an
// exercise's three figures, must not hold gigabytes. Reported per case: the time to
// read and, as counters, the peak memory above the start, the pictures and the size of
// the file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include "bench/bench_application.h"
#include "bench/bench_engine.h"
#include "bench/peak_memory.h"
#include "document/problem.h"
#include "figure/figure.h"
#include "figure/image_text.h"
#include "tests/figure/figure_io.h"

namespace {

constexpr int kSide = 5700;

QByteArray PictureElements(int count) {
  QByteArray png;
  {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(qRgb(40, 120, 200));
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);
  }
  const QByteArray text = krv::fig::ImageTextFromBytes(png).toLatin1();
  QByteArray xml;
  for (int i = 0; i < count; ++i)
    xml += "<picture name=\"P" + QByteArray::number(i) + "\" width=\"50\" height=\"50\">" + text + "</picture>";
  return xml;
}

QByteArray Figure(int pictures) {
  return "<figure version=\"0.9\" name=\"F\" width=\"600\" height=\"600\">" + PictureElements(pictures) + "</figure>";
}

QByteArray Exercise(int figures, int picturesEach) {
  QByteArray xml = "<krv><objects>";
  const QByteArray elements = PictureElements(picturesEach);
  for (int i = 0; i < figures; ++i)
    xml += "<figure name=\"FIG" + QByteArray::number(i + 1) + "\" width=\"600\" height=\"600\">" + elements + "</figure>";
  return xml + "</objects></krv>";
}

void Report(benchmark::State& state, double peak, int pictures, const QByteArray& file) {
  state.counters["peak_MiB"] = peak;
  state.counters["pictures"] = pictures;
  state.counters["file_KiB"] = static_cast<double>(file.size()) / 1024.0;
}

void FigureOfBigPictures(benchmark::State& state) {
  krv::bench::benchApplication("bench_picture_memory");
  const QByteArray xml = Figure(10);
  double peak = 0;
  for (auto _ : state) {
    peak = krv::bench::PeakMiBOf([&] {
      krv::fig::TKRVFigure figure;
      krv::fig::testing::Load(figure, xml);
    });
  }
  Report(state, peak, 10, xml);
}
BENCHMARK(FigureOfBigPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

void ExerciseOfBigPictures(benchmark::State& state) {
  krv::bench::benchApplication("bench_picture_memory");
  krv::bench::registerEngineOnce();
  const QByteArray xml = Exercise(3, 10);
  double peak = 0;
  for (auto _ : state) {
    peak = krv::bench::PeakMiBOf([&] {
      krv::TKRVProblem problem;
      problem.LoadFromBytes(xml);
    });
  }
  Report(state, peak, 30, xml);
}
BENCHMARK(ExerciseOfBigPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
