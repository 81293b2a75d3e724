#include "charts/chart_value.h"

#include <cmath>

#include "expr/expression.h"
#include "platform/exception_message.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

QString shown(double x) { return rtl::FloatToStrGeneral(x, 15); }

// The value's number; a value that fails, or is no finite number, is a fault.
ChartValue evaluated(QString& what, const char* blank, TKRVExpression& value) {
  what = what.trimmed().isEmpty() ? QString::fromLatin1(blank) : what.trimmed();
  ChartValue result;
  double number = 0;
  try {
    number = value.Evaluate().toDouble();
  } catch (const std::exception& failure) {
    result.fault = what + QStringLiteral(": ") + ExceptionMessage(failure);
    return result;
  }
  if (!std::isfinite(number)) {
    result.fault = what + QStringLiteral(": the value is not a finite number");
    return result;
  }
  result.number = number;
  return result;
}

}  // namespace

ChartValue PieValue(QString what, TKRVExpression& value) {
  ChartValue result = evaluated(what, "A slice", value);
  if (result.fault.isEmpty() && result.number < 0) {
    result.fault = QStringLiteral("%1: the value %2 is negative; a pie takes positive values only")
                       .arg(what, shown(result.number));
    result.number = 0;
  }
  return result;
}

ChartValue BarValue(QString what, TKRVExpression& value, double minimum, double maximum) {
  ChartValue result = evaluated(what, "A bar", value);
  if (!result.fault.isEmpty() || !(minimum < maximum)) return result;
  // Beyond the axis a bar would be cut off at the plot's edge or not drawn at all, and
  // look like a value it is not.
  if (result.number > maximum)
    result.fault = QStringLiteral("%1: the value %2 is above the value axis, which ends at %3")
                       .arg(what, shown(result.number), shown(maximum));
  else if (result.number < minimum)
    result.fault = QStringLiteral("%1: the value %2 is below the value axis, which starts at %3")
                       .arg(what, shown(result.number), shown(minimum));
  return result;
}

}  // namespace krv
