/*
 * Fills a table with conversions from text to a Variant and from a producer's value to text, and
 * registers it through SetValueConversions.
 */
#include "expr/value_conversions.h"

#include "document/property_value.h"
#include "expr/variant.h"

namespace krv {

void registerValueConversions() {
  ValueConversions conversions;
  conversions.setText = [](Variant& value, const QString& text) { value = Variant(text); };
  conversions.textOf = [](const ValueProducer& produce) {
    Variant value;
    produce(value);
    return value.toText();
  };
  SetValueConversions(conversions);
}

}  // namespace krv
