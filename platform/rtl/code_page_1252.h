#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

namespace krv::rtl {

// Windows code page 1252, where the design speaks of bytes: the character of a byte
// (byte 0x80 is U+20AC) and the byte of a character. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same
// number, as Windows maps them.
QChar charFromCodePage1252(unsigned char byte);
// None when the code page has no byte for the character.
std::optional<unsigned char> codePage1252Byte(char32_t c);
// Bytes read as code page 1252 text.
QString fromCodePage1252(const QByteArray& bytes);

}  // namespace krv::rtl
