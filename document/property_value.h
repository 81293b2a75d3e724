#pragma once

#include <QString>
#include <functional>

namespace krv {

// The tagged value that object properties yield (expr/variant.h). It belongs to the
// expression engine, a layer above the document, so the document handles it by
// reference only and borrows the two conversions its own code needs, which the
// engine installs at start-up (registerValueConversions()).
class Variant;

using ValueProducer = std::function<void(Variant& value)>;

struct ValueConversions {
  void (*setText)(Variant& value, const QString& text) = nullptr;
  // Makes an empty value, lets `produce` fill it and gives its text.
  QString (*textOf)(const ValueProducer& produce) = nullptr;
};

void SetValueConversions(const ValueConversions& conversions);

// The value becomes a text value. Both conversions throw KrvError when the engine
// has not installed them.
void SetTextValue(Variant& value, const QString& text);
// The text of the value that `produce` gives, as the engine converts it.
QString ProducedText(const ValueProducer& produce);

}  // namespace krv
