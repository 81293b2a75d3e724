/*
 * Derives font metrics from the pixel size by integer arithmetic, without asking a font engine.
 * Average width and text width both come from charWidth, so they agree.
 */
#include "platform/text/fake_text_measurer.h"

namespace krv {

namespace {
// Adding 50 rounds values from zero up to the nearest: 80 percent of 13 is 1090 / 100 = 10.
int percentOf(int value, int percent) { return (value * percent + 50) / 100; }
}  // namespace

FontMetricsInfo FakeTextMeasurer::metrics(const FontSpec& font, int ppi) const {
  FontMetricsInfo info;
  info.pixelSize = pixelSizeFor(font.pointSize, ppi);
  info.ascent = fixedAscent >= 0 ? fixedAscent : percentOf(info.pixelSize, ascentPercent);
  info.descent = fixedDescent >= 0 ? fixedDescent : percentOf(info.pixelSize, descentPercent);
  // Needs the ascent and descent settled above, overrides included: 10 + 3 - 13 gives 0.
  info.internalLeading = fixedInternalLeading >= 0 ? fixedInternalLeading
                                                   : info.ascent + info.descent - info.pixelSize;
  info.averageCharWidth = charWidth(font, ppi);
  return info;
}

int FakeTextMeasurer::charWidth(const FontSpec& font, int ppi) const {
  return fixedCharWidth >= 0 ? fixedCharWidth
                             : percentOf(pixelSizeFor(font.pointSize, ppi), charWidthPercent);
}

int FakeTextMeasurer::textWidth(const FontSpec& font, const QString& text, int ppi) const {
  return charWidth(font, ppi) * static_cast<int>(text.size());
}

}  // namespace krv
