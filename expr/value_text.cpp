#include "expr/value_text.h"

#include <cmath>

#include "platform/rtl/float_format.h"

namespace krv {

namespace {
// Both parts always shown: 0+2i, 1-0.5i.
QString complexText(std::complex<double> value) {
  return rtl::FloatToStr(value.real()) + (value.imag() < 0 ? u'-' : u'+') + rtl::FloatToStr(std::fabs(value.imag())) +
         u'i';
}
}  // namespace

QString ValueText(const Variant& value) {
  if (value.isNull()) return QStringLiteral("Null");
  if (value.kind() == VarKind::Complex) return complexText(value.asComplex());
  if (!value.isArray()) return value.toText();
  QString text = QStringLiteral("[");
  bool first = true;
  for (const Variant& item : value.asArray()) {
    if (!first) text += u',';
    first = false;
    text += ValueText(item);
  }
  return text + u']';
}

}  // namespace krv
