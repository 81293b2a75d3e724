#pragma once

#include <QString>

#include "core/variant.h"

namespace krv {

// A value as one line of text for tools and logs: arrays as [a,b] (nested alike),
// everything else as its text (formatted numbers their text, reals 15 digits, True and
// False, pairs (x,y), complex numbers with both parts, 1+2i and 0+2i). Null and empty show
// as "Null" and "".
QString ValueText(const Variant& value);

}  // namespace krv
