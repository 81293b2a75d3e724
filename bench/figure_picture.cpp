// Pictures travel inside figure XML as PNG in Base64 lines. Writing a 1000 x 1000
// picture should take under 200 ms and reading it under 100 ms; the builder asks
// IsModified of the figure after every edit, which should take under 20 ms once the
// picture's text is made (it is kept until the bitmap changes). A figure with 20
// formula labels repaints within a frame (16 ms) once its formulas are typeset.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/bench_application.h"
#include "figure/figure.h"
#include "figure/gr32_shape_painter.h"
#include "figure/image_text.h"
#include "figure/picture_element.h"
#include "figure/text_element.h"
#include "figure/viewport.h"

namespace {

QApplication& application() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return krv::bench::benchApplication("bench_figure_picture");
}

// A photograph-like picture: smooth gradients with some noise, so PNG cannot squeeze it to nothing.
QImage BigPicture() {
  QImage image(1000, 1000, QImage::Format_ARGB32);
  quint32 noise = 12345;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      noise = noise * 1103515245u + 12345u;
      line[x] = qRgb((x / 4 + (noise >> 28)) & 0xFF, (y / 4) & 0xFF, ((x + y) / 8 + (noise >> 29)) & 0xFF);
    }
  }
  return image;
}

void PictureEncode(benchmark::State& state) {
  application();
  krv::fig::TPictureElement picture;
  const QImage image = BigPicture();
  for (auto _ : state) {
    picture.SetBitmap(image);
    benchmark::DoNotOptimize(picture.ImageText().size());
  }
}
BENCHMARK(PictureEncode)->Unit(benchmark::kMillisecond);

void PictureDecode(benchmark::State& state) {
  application();
  krv::fig::TPictureElement source;
  source.SetBitmap(BigPicture());
  const QString text = krv::fig::TKRVFigure::ClipboardText({&source});
  for (auto _ : state) {
    krv::fig::TKRVFigure figure;
    figure.PasteFromText(text);
    benchmark::DoNotOptimize(figure.ElementCount());
  }
}
BENCHMARK(PictureDecode)->Unit(benchmark::kMillisecond);

void PictureIsModified(benchmark::State& state) {
  application();
  krv::fig::TKRVFigure figure;
  auto* picture = figure.Root().Add(std::make_unique<krv::fig::TPictureElement>());
  picture->SetBitmap(BigPicture());
  figure.TakeSnapshot();
  for (auto _ : state) benchmark::DoNotOptimize(figure.IsModified());
}
BENCHMARK(PictureIsModified)->Unit(benchmark::kMillisecond);

void FormulaLabelsRepaint(benchmark::State& state) {
  application();
  krv::fig::TKRVFigure figure;
  figure.Width = 400;
  figure.Height = 400;
  for (int i = 0; i < 20; ++i) {
    auto* label = figure.Root().Add(std::make_unique<krv::fig::TTextElement>());
    label->SetFormula(true);
    label->Text = QStringLiteral("x_{%1} = @DIV{%1;x^{2}+1}").arg(i);
    label->SetPositionX(10 + i % 4 * 95);
    label->SetPositionY(20 + i / 4 * 75);
  }
  krv::fig::TGR32ShapePainter painter;
  painter.AntialiasShapes = painter.AntialiasText = true;
  painter.SetWidth(400);
  painter.SetHeight(400);
  krv::fig::TViewPort viewport;
  viewport.SetOneToOne(400, 400);
  figure.Paint(painter, viewport);  // the first paint typesets
  for (auto _ : state) {
    painter.Clear();
    figure.Paint(painter, viewport);
  }
}
BENCHMARK(FormulaLabelsRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
