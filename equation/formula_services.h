#pragma once

#include <QString>

namespace krv {

// The math server's "HoldForm[...]" wrappers rewritten as parentheses, innermost ones
// too: "a*HoldForm[f[x]]" gives "a*(f[x])". From a "HoldForm[" without its closing
// "]" on, the text stays as it is.
QString HoldFormToPlain(const QString& text);

// The entity name of a long name (letter case ignored): of the operator whose markup is
// "&name;", else of the symbol with that long name ("Pi" gives "pi"); empty when
// neither has it.
QString LongNameEntity(const QString& longName);

// Fills the document's formula services with the two routines above.
void registerFormulaServices();

}  // namespace krv
