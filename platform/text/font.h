#pragma once

#include <QString>

namespace krv {

// A font as the exercise names it: the design's face name ("Times New Roman",
// "Symbol", ...), a whole point size and the style flags. Measuring and drawing
// turn it into a real face through mapFontFace().
struct FontSpec {
  QString face = QStringLiteral("Times New Roman");
  int pointSize = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;

  bool operator==(const FontSpec&) const = default;
};

// Pixel height of a font of `points` at `ppi` pixels per inch: MulDiv(points, ppi, 72),
// rounded to nearest with halves away from zero, as the original platform did.
int pixelSizeFor(int points, int ppi);

// The installed face that stands in for a face name of the design: Liberation
// Serif/Sans/Mono for Times New Roman/Arial/Courier New (same metrics), Standard
// Symbols PS for "Symbol" (glyphs at U+0020..U+00FF by Symbol byte code), DejaVu Sans
// for "Lucida Sans Unicode". Other names are returned unchanged. Case-insensitive.
QString mapFontFace(const QString& designFace);

// True when `designFace` stands for the Symbol font (its text is byte codes, not Unicode).
bool isSymbolFace(const QString& designFace);

}  // namespace krv
