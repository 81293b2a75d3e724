#pragma once

#include <QRect>
#include <QString>

#include "platform/text/font.h"

namespace krv {

// Metrics of one font at one resolution, in pixels, as the original platform's text
// metrics gave them: height = ascent + descent; internal leading = height - pixel size.
struct FontMetricsInfo {
  int pixelSize = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int averageCharWidth = 0;

  int height() const { return ascent + descent; }
};

// Measures text for layout. Engine code measures only through this interface so that
// layout arithmetic can be tested with FakeTextMeasurer and drawn with QtTextMeasurer.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  virtual FontMetricsInfo metrics(const FontSpec& font, int ppi) const = 0;
  // Advance width of `text` (additive glyph widths, no kerning).
  virtual int textWidth(const FontSpec& font, const QString& text, int ppi) const = 0;

  // The pixels that `text` inks when drawn without antialiasing, relative to the
  // top-left corner of its character cell (the baseline lies at the font's ascent);
  // empty for text without ink. Glyphs of large signs can reach beyond the cell. A
  // measurer without glyph outlines answers the whole cell.
  virtual QRect inkBounds(const FontSpec& font, const QString& text, int ppi) const {
    return QRect(0, 0, textWidth(font, text, ppi), metrics(font, ppi).height());
  }

  // What laying out a piece of formula asks of its font at once: the font's metrics,
  // the advance of "m" (the em spacing is measured in) and the advance of `text`.
  struct Measures {
    FontMetricsInfo metrics;
    int emWidth = 0;
    int textWidth = 0;
  };
  virtual Measures measure(const FontSpec& font, const QString& text, int ppi) const {
    return {metrics(font, ppi), textWidth(font, QStringLiteral("m"), ppi), textWidth(font, text, ppi)};
  }

  // Width and height (ascent + descent) of `text`, as a text-extent query gives them.
  int textExtentHeight(const FontSpec& font, int ppi) const { return metrics(font, ppi).height(); }
};

namespace detail {
// The measurer in use once one was asked for; null until then.
extern const TextMeasurer* currentTextMeasurer;
// Puts the Qt measurer in use and answers it.
const TextMeasurer& useQtTextMeasurer();
}  // namespace detail

// The measurer the programs use unless a test installs another one. Layout asks for it
// at every node it measures: the answer is a load.
inline const TextMeasurer& defaultTextMeasurer() {
  return detail::currentTextMeasurer ? *detail::currentTextMeasurer : detail::useQtTextMeasurer();
}
// Replaces the process-wide default (tests); nullptr restores the Qt measurer.
void setDefaultTextMeasurer(const TextMeasurer* measurer);

}  // namespace krv
