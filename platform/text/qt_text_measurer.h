#pragma once

#include <QFont>
#include <QPoint>
#include <memory>

class QPainter;

#include "platform/text/text_measurer.h"

namespace krv {

// The QFont that draws `font` at `ppi`: mapped face, pixel size MulDiv(points, ppi, 72),
// kerning off and full hinting so that widths add up glyph by glyph.
QFont makeQFont(const FontSpec& font, int ppi);

// Measures with Qt's font engine on the installed faces. Fonts and metrics are cached
// by (face, pixel size, style), so repeated measuring does not resolve fonts again.
class QtTextMeasurer : public TextMeasurer {
 public:
  QtTextMeasurer();
  ~QtTextMeasurer() override;

  FontMetricsInfo metrics(const FontSpec& font, int ppi) const override;
  int textWidth(const FontSpec& font, const QString& text, int ppi) const override;
  // The three in one look-up of the font.
  Measures measure(const FontSpec& font, const QString& text, int ppi) const override;
  QRect inkBounds(const FontSpec& font, const QString& text, int ppi) const override;

  // Draws `text` with the left end of its baseline at `baseline` in the painter's pen,
  // as QPainter::drawText would, antialiased when the painter's TextAntialiasing hint
  // is on. The text is shaped once per font and text and kept beside its width.
  void drawText(QPainter& painter, const FontSpec& font, int ppi, QPoint baseline, const QString& text) const;

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

// The one measurer on the installed faces: the default one unless a test installs
// another, and the one drawing measures what it draws with, whatever layout uses.
const QtTextMeasurer& qtTextMeasurer();

}  // namespace krv
