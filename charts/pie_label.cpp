/*
 * Builds the text of a legend row from a slice's text, its value and the total. FormatPieLabel
 * handles the cases that need no number or have no valid share, then passes the rest to
 * shownNumber, which picks the quantity and formats it through the mask. Failures while formatting
 * become a marker in the label instead of reaching the caller.
 */
#include "charts/pie_label.h"

#include <cmath>

#include "core/numeric_routines.h"
#include "platform/errors.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

const QString kFailed = QStringLiteral("????");

QString formatted(double x, const QString& valueFormat, const TPieNumberSettings& settings) {
  if (!std::isfinite(x)) throw KrvError(QStringLiteral("The number is not finite"));
  // A mask of blanks only counts as no mask.
  if (valueFormat.trimmed().isEmpty()) return rtl::FloatToStrGeneral(x, 3);
  return FormatByMaskWithSeparators(ParseNumberMask(valueFormat), settings.Currency, settings.SIComma,
                                    settings.SICommaChar, settings.SICommaDecimal, x);
}

}  // namespace

QString ErrorPieLabel(const QString& text) {
  return text.isEmpty() ? QStringLiteral("!ERROR") : text + QStringLiteral(" !ERROR");
}

namespace {

bool isWhole(long double x) { return std::isfinite(x) && x == std::floor(x); }

QString shownNumber(TQXPieLegendLabelFormat format, const QString& valueFormat, const TPieNumberSettings& settings,
                    double total, double value) {
  switch (format) {
    case lfPercent:
      // A value of 1 in a total of 4 gives 25 before the percent sign.
      return formatted(value / total * 100, valueFormat, settings) + u'%';
    case lfDecimal:
      return formatted(value / total, valueFormat, settings);
    case lfFraction: {
      long double numerator = value, denominator = total;
      // Only whole numbers are reduced, in place: 2 of 8 becomes 1/4, while 0.5 of 2 keeps both
      // numbers as they are.
      if (isWhole(numerator) && isWhole(denominator)) ReduceFraction(numerator, denominator);
      return formatted(static_cast<double>(numerator), valueFormat, settings) + u'/' +
             formatted(static_cast<double>(denominator), valueFormat, settings);
    }
    default:
      return formatted(value, valueFormat, settings);
  }
}

}  // namespace

QString FormatPieLabel(const QString& text, TQXPieLegendLabelFormat format, const QString& valueFormat,
                       const TPieNumberSettings& settings, double total, double value) {
  QString label = text;
  if (format == lfLabelOnly) return label;
  if (!label.isEmpty()) label += u' ';
  // Data values do not divide by the total, so they are still shown when it is 0.
  const bool shareOfNothing = format != lfDataValues && (total == 0 || !std::isfinite(total));
  if (shareOfNothing) return label + kFailed;
  try {
    return label + shownNumber(format, valueFormat, settings, total, value);
  } catch (...) {
    // Also reached when the value is not finite, since formatted throws for it.
    return label + kFailed;
  }
}

}  // namespace krv
