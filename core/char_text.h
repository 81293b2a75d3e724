#pragma once

#include <QString>

namespace krv {

// One character as text. Each character's string is made once and then shared, so
// asking for it again allocates nothing (formulas measure and draw single glyphs all
// the time).
const QString& CharText(QChar c);

}  // namespace krv
