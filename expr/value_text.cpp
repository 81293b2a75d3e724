#include "expr/value_text.h"

namespace krv {

QString ValueText(const Variant& value) {
  if (value.isNull()) return QStringLiteral("Null");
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
