#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QStringView>

namespace krv::rtl {

// Lower-cases the ASCII letters A to Z and leaves every other character as it is: names,
// tags and keywords compare this way without the Unicode case tables.
constexpr char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
inline QChar AsciiLower(QChar c) { return QChar(AsciiLower(c.unicode())); }

// Whether `a` equals `b` as QStringView::compare with `sensitivity` finds it. Pairs of
// ASCII characters are compared here, where folding is lower-casing; the first pair
// that is not ASCII hands the whole comparison to Qt.
inline bool SameText(QStringView a, QStringView b, Qt::CaseSensitivity sensitivity) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t x = a[i].unicode();
    const char16_t y = b[i].unicode();
    if (x == y) continue;
    if (x >= 0x80 || y >= 0x80) return a.compare(b, sensitivity) == 0;
    if (sensitivity == Qt::CaseSensitive || AsciiLower(x) != AsciiLower(y)) return false;
  }
  return true;
}

// Whether the ASCII bytes `a` spell the ASCII text `b` in any letter case: for names
// as read against tags, both plain ASCII.
inline bool SameAsciiTextNoCase(QByteArrayView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (AsciiLower(static_cast<unsigned char>(a[i])) != AsciiLower(b[i].unicode())) return false;
  }
  return true;
}

}  // namespace krv::rtl
