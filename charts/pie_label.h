#pragma once

#include <QChar>
#include <QString>

#include "core/number_mask.h"

namespace krv {

// What a pie legend's label shows after the slice's text.
enum TQXPieLegendLabelFormat { lfPercent, lfDecimal, lfFraction, lfDataValues, lfLabelOnly };
// The side of the pie the legend stands on.
enum TQXPieLegendAlign { lpLeft, lpRight, lpTop, lpBottom };

// The exercise's number settings that a mask formats under.
struct TPieNumberSettings {
  TCurrencyType Currency = currDollar;
  bool SIComma = false;
  QChar SICommaChar = u' ';
  bool SICommaDecimal = false;
};

// The legend label of a slice: its text, a blank when the text is not empty, then the
// share as a percentage, decimal or fraction of the total, or the value itself, each
// number through the value format mask (three significant digits without one);
// "????" for a share of a total that is 0 or not finite, or a number that cannot be
// shown.
QString FormatPieLabel(const QString& text, TQXPieLegendLabelFormat format, const QString& valueFormat,
                       const TPieNumberSettings& settings, double total, double value);
// The legend label of a slice whose value cannot be shown: its text, then "!ERROR".
QString ErrorPieLabel(const QString& text);

}  // namespace krv
