#pragma once

#include "platform/text/text_measurer.h"

namespace krv {

// Arithmetic metrics for layout tests: every character is `charWidthPercent` of the
// pixel size wide; ascent and descent are percentages of it. Any field set to a value
// >= 0 in the fixed* members overrides the arithmetic for every font.
class FakeTextMeasurer : public TextMeasurer {
 public:
  int charWidthPercent = 50;
  int ascentPercent = 80;
  int descentPercent = 20;
  int fixedCharWidth = -1;
  int fixedAscent = -1;
  int fixedDescent = -1;
  int fixedInternalLeading = -1;

  FontMetricsInfo metrics(const FontSpec& font, int ppi) const override;
  int textWidth(const FontSpec& font, const QString& text, int ppi) const override;
  int charWidth(const FontSpec& font, int ppi) const;
};

}  // namespace krv
