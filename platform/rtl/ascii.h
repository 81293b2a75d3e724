#pragma once

#include <QChar>
#include <QStringView>

namespace krv::rtl {

// Lower-cases the ASCII letters A to Z and leaves every other character as it is: names,
// tags and keywords compare this way without the Unicode case tables.
constexpr char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
inline QChar AsciiLower(QChar c) { return QChar(AsciiLower(c.unicode())); }

// The same answer as a.compare(b, Qt::CaseInsensitive) == 0 (Unicode case folding),
// found without the case tables while both texts are ASCII.
bool SameIgnoringCase(QStringView a, QStringView b);

}  // namespace krv::rtl
