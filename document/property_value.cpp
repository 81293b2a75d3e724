/*
 * Forwards the text conversions of property values to two function pointers kept in one
 * process-wide slot. Each conversion throws KrvError while its own pointer is null.
 */
#include "document/property_value.h"

#include "platform/errors.h"

namespace krv {

namespace {

// Built on the first call, so the slot can be filled even while other static objects are still
// being initialised.
ValueConversions& installed() {
  static ValueConversions conversions;
  return conversions;
}

[[noreturn]] void raiseNotInstalled() {
  throw KrvError(QStringLiteral("Object values are not available: the expression engine is not started"));
}

}  // namespace

void SetValueConversions(const ValueConversions& conversions) { installed() = conversions; }

void SetTextValue(Variant& value, const QString& text) {
  if (!installed().setText) raiseNotInstalled();
  installed().setText(value, text);
}

QString ProducedText(const ValueProducer& produce) {
  if (!installed().textOf) raiseNotInstalled();
  return installed().textOf(produce);
}

}  // namespace krv
