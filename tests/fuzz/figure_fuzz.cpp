// Figure XML: the input is a stand-alone figure file. It is loaded, saved, and the saved
// text loaded and saved again, which must give the same bytes; the figure is painted in
// between, as the player would show it.
#include <QBuffer>
#include <cstdlib>

#include "figure/figure.h"
#include "figure/recording_painter.h"
#include "figure/viewport.h"
#include "fuzz_support.h"

using namespace krv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fig::TKRVFigure figure;
  QByteArray saved;
  fuzz::ignoringErrors([&] {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    figure.LoadFromFigureStream(buffer);
    saved = figure.FigureXml();
    fig::TViewPort viewport;
    viewport.SetOneToOne(figure.Width, figure.Height);
    fig::TRecordingShapePainter painter;
    figure.Paint(painter, viewport);
  });
  if (saved.isEmpty()) return 0;
  fig::TKRVFigure again;
  QBuffer buffer(&saved);
  buffer.open(QIODevice::ReadOnly);
  again.LoadFromFigureStream(buffer);
  if (again.FigureXml() != saved) std::abort();
  return 0;
}
