/*
 * Converts between characters and code page 1252 bytes; the table covers 0x80..0x9F, and elsewhere
 * both have the same number.
 */
#include "platform/text/cp1252.h"

namespace krv {

namespace {
// Characters of bytes 0x80..0x9F; 0 marks a byte the code page leaves unassigned.
constexpr char16_t high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

int cp1252Byte(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  // U+2122 sits at index 25 and gives 0x99. NUL cannot match a 0 entry, as it has returned above.
  for (int i = 0; i < 32; ++i) {
    if (high[i] == u) return 0x80 + i;
  }
  // Byte 0x81 thus survives a round trip as U+0081, while U+0080 gives -1 because 0x80 belongs to
  // U+20AC.
  if (u >= 0x80 && u <= 0x9F && high[u - 0x80] == 0) return u;  // unassigned byte kept as is
  return -1;
}

QChar cp1252Char(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && high[byte - 0x80] != 0) return QChar(high[byte - 0x80]);
  return QChar(byte);
}

QString symbolGlyphText(const QString& text) {
  QString glyphs(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Works by UTF-16 unit, so a surrogate pair becomes two question marks.
    const int byte = cp1252Byte(text[i]);
    glyphs[i] = byte < 0 ? QChar(u'?') : QChar(static_cast<char16_t>(byte));
  }
  return glyphs;
}

}  // namespace krv
