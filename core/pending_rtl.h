/*
 * Converts doubles to and from text and rounds ties to the even neighbour, with infinities written
 * as INF and -INF in both directions.
 */
#pragma once
// TEMPORARY stand-in until the rtl number text lands; removed on merge.
#include <QString>
#include <cmath>
namespace krv::rtl {
inline double RoundHalfEven(double x) {
  double r = std::round(x);
  // A tie becomes twice its rounded half: 2.5 gives 2 * round(1.25) = 2, while 3.5 gives 2 *
  // round(1.75) = 4.
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r;
}
inline QString FloatToStr(double x) {
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  return QString::number(x, 'g', 15).toUpper().replace("E+", "E");
}
}  // namespace krv::rtl
#include "platform/rtl/convert.h"
namespace krv {
inline double ParseFormattedNumberStub(QString t) {
  t.remove(',').remove(' ').remove('$');
  if (t.startsWith("@CNUM{") && t.indexOf('}') == t.size() - 1) t = t.mid(6, t.size() - 7);
  if (t == "INF") return HUGE_VAL;
  if (t == "-INF") return -HUGE_VAL;
  if (t.size() >= 3 && t.startsWith('(') && t.endsWith(')')) return -rtl::StrToFloat(t.mid(1, t.size() - 2));
  return rtl::StrToFloat(t);
}
}  // namespace krv
