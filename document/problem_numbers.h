#pragma once

#include <QString>

#include "core/number_mask.h"

namespace krv {

class TKRVProblem;

// TKRVProblem::FormatNumberReadingBack written into `text` (WriteByMaskReadingBack): the
// number under the exercise's separator settings and currency. Gives the number the text
// reads back as, or NaN when only reading the text tells.
double WriteNumberReadingBack(const TKRVProblem& problem, QString& text, const TNumberMask& mask, double value);

}  // namespace krv
