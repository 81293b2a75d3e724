#include "platform/rtl/ascii.h"

namespace krv::rtl {

bool SameIgnoringCase(QStringView a, QStringView b) {
  // Case folding maps each character to one character, so texts of different lengths
  // never compare equal.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t x = a[i].unicode();
    const char16_t y = b[i].unicode();
    if (x == y) continue;
    if (x >= 0x80 || y >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
    if (AsciiLower(x) != AsciiLower(y)) return false;
  }
  return true;
}

}  // namespace krv::rtl
