#pragma once

#include <QString>

namespace krv {

class TKRVExpression;

// A value a chart draws (a slice, a bar) and why it cannot be drawn as itself; one check
// for the charts at play and for their dialogs' value fields.
struct ChartValue {
  double number = 0;  // 0 when the value fails or is no finite number
  QString fault;      // empty when the value can be drawn; else "Rent: " and the reason
};

// A pie slice's value: a finite number, not negative. `what` names the slice ("A slice"
// when blank).
ChartValue PieValue(QString what, TKRVExpression& value);
// A bar's value: a finite number on its value axis, from `minimum` to `maximum`, when the
// axis itself can be drawn (`minimum` below `maximum`). `what` names the bar ("A bar"
// when blank).
ChartValue BarValue(QString what, TKRVExpression& value, double minimum, double maximum);

}  // namespace krv
