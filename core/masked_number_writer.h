#pragma once

#include <QString>

#include "core/number_mask.h"

namespace krv {

// FormatByMaskReadingBack written into `text`, in its own room when that suffices and
// nothing else shares it, so that a number drawn again and again needs no new text.
// Gives the number the text reads back as, or NaN when only reading the text tells.
double WriteByMaskReadingBack(QString& text, const TNumberMask& mask, TCurrencyType currency, double x);

}  // namespace krv
