#pragma once

#include <QString>

namespace krv {

// The code page 1252 byte of a character, -1 when the code page has none.
int cp1252Byte(QChar c);
// The character of a code page 1252 byte (byte 128 is U+20AC; unassigned bytes map
// to the control character of the same number).
QChar cp1252Char(unsigned char byte);

// Text for drawing in the stand-in Symbol face: each character becomes the glyph at
// its cp1252 byte code (U+0020..U+00FF); characters outside the code page become "?".
QString symbolGlyphText(const QString& text);

}  // namespace krv
