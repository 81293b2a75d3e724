#pragma once

#include <QString>

namespace krv {

// Text for drawing in the stand-in Symbol face: each character becomes the glyph at
// its code page 1252 byte code (U+0020..U+00FF); characters outside the code page
// become "?".
QString symbolGlyphText(const QString& text);

}  // namespace krv
