#include "expr/value_text.h"

#include <cmath>

#include "expr/evaluation_budget.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {
// Both parts always shown: 0+2i, 1-0.5i.
QString complexText(std::complex<double> value) {
  return rtl::FloatToStr(value.real()) + (value.imag() < 0 ? u'-' : u'+') + rtl::FloatToStr(std::fabs(value.imag())) +
         u'i';
}

QString scalarText(const Variant& value) {
  if (value.isNull()) return QStringLiteral("Null");
  if (value.kind() == VarKind::Complex) return complexText(value.asComplex());
  return value.toText();
}

// Appends the value's text; every character written counts against the evaluation's
// budget, so a list that holds itself many times over is not written out whole.
void AppendValueText(QString& text, const Variant& value) {
  if (!value.isArray()) {
    const QString item = scalarText(value);
    ChargeElementOperations(item.size() + 1);
    text += item;
    return;
  }
  ChargeElementOperations(2);
  text += u'[';
  bool first = true;
  for (const Variant& item : value.asArray()) {
    if (!first) text += u',';
    first = false;
    AppendValueText(text, item);
  }
  text += u']';
}

}  // namespace

QString ValueText(const Variant& value) {
  // The kinds of a variable's value first: read at every reference to it.
  if (value.kind() == VarKind::Formatted) return value.asFormatted().Formatted;
  if (value.isString()) return value.asString();
  if (!value.isArray()) return scalarText(value);
  QString text;
  AppendValueText(text, value);
  return text;
}

}  // namespace krv
