#pragma once

#include "core/variant.h"

namespace krv {

// Ordered pairs: two values (x, y), made by ordered-pair nodes and by graphs, cursors and
// drawn objects.
//
// - Its text is "(" + x + "," + y + ")"; it converts to no other kind.
// - A text converts into a pair by splitting at its first ",": both items are texts.
// - A pair times a plain real scales both items; a text on the left of + appends the
//   pair's text. Every other operation, negation included, is invalid.
// - = and <> compare the items with value equality; the order comparisons are invalid;
//   a text on the left of a comparison is compared with the pair's text.

Variant VarOrderedPairCreate(const Variant& x, const Variant& y);
int OrderedPairVarType();
bool IsOrderedPairVariant(const Variant& value);
// The value converted into an ordered pair, then its first (second) item.
Variant OrderedPairX(const Variant& value);
Variant OrderedPairY(const Variant& value);
// The first (second) item of an ordered pair; any other value is returned as it is.
Variant OrderedPairXOrValue(const Variant& value);
Variant OrderedPairYOrValue(const Variant& value);
QString OrderedPairText(const TKRVOrderedPairData& pair);

// The value converted into an ordered pair (the kind's cast): a pair stays itself, a text
// is split at its first "," (raising "Can not convert %s to an ordered pair" without
// one), any other value raises the cast error.
Variant VarAsOrderedPair(const Variant& value);

}  // namespace krv
