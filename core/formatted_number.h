#pragma once

#include "core/variant.h"

namespace krv {

// Formatted numbers: the kind of every number written in an expression and of number
// variables, so that the text the author or student wrote survives evaluation while
// arithmetic and comparison work on the number.
//
// - Converted to text it is its Formatted text; to anything else its Number converts.
// - A value becomes a formatted number by reading a text (TKRVData::SetFormatted) or, for
//   any other value, as its number with the 15-significant-digit text of that number.
// - Arithmetic (+ - * /) gives a plain double; div gives the 64-bit truncation of the real
//   quotient, mod the truncated left modulo the truncated right; negation the plain double
//   -Number; other operators are invalid.
// - A text on the left of + appends the Formatted text; a text on the left of a
//   comparison is compared with the Formatted text. Otherwise two formatted numbers are
//   equal when they differ by at most 1e-12 times the smaller magnitude and are ordered
//   by value otherwise.

Variant VarFormattedCreate(const QString& text, double number);
Variant VarFormattedCreate(QString&& text, double number);
Variant VarFormattedFromInt(int number, const QString& text);
int FormattedVarType();
bool IsFormattedVariant(const Variant& value);
const QString& FormattedText(const TKRVData& data);

// The value converted into a formatted number (the kind's cast).
Variant VarAsFormatted(const Variant& value);

}  // namespace krv
