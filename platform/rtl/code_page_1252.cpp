/*
 * Converts between bytes and characters of code page 1252: only 0x80 to 0x9F go through the table,
 * while other bytes equal their character's number.
 */
#include "platform/rtl/code_page_1252.h"

namespace krv::rtl {

namespace {
// Characters of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

QChar charFromCodePage1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return QChar(kHighControls[byte - 0x80]);
  return QChar(static_cast<char16_t>(byte));
}

std::optional<unsigned char> codePage1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  // A match's index gives the byte: U+2026 is at index 5, so 0x85. U+0080 is not in the table and
  // yields none, while U+0081 maps to itself.
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

QString fromCodePage1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char b : bytes) text += charFromCodePage1252(static_cast<unsigned char>(b));
  return text;
}

}  // namespace krv::rtl
