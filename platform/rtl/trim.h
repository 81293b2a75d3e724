#pragma once

#include <QString>

namespace krv::rtl {

// Removes leading and trailing blanks and control characters (everything up to
// the space character), as exercise texts have always been trimmed. Unlike
// QString::trimmed, other Unicode spaces stay.
QString Trim(const QString& text);
// The part of `text` that Trim keeps, without copying it.
QStringView TrimmedView(QStringView text);
// True when Trim would leave nothing.
bool IsBlank(QStringView text);

}  // namespace krv::rtl
