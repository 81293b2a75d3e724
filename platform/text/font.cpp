/*
 * Turns design point sizes and face names into pixel sizes and installed faces.
 */
#include "platform/text/font.h"

#include <cstdlib>

namespace krv {

int pixelSizeFor(int points, int ppi) {
  const long long product = static_cast<long long>(points) * ppi;
  // Rounds the magnitude and restores the sign afterwards, so that halves move away from zero: 10
  // points at 96 ppi is (960 + 36) / 72 = 13, and -10 gives -13.
  const long long quotient = (std::llabs(product) + 36) / 72;
  return static_cast<int>(product < 0 ? -quotient : quotient);
}

QString mapFontFace(const QString& designFace) {
  struct Mapping {
    const char* design;
    const char* installed;
  };
  static const Mapping mappings[] = {
      {"Times New Roman", "Liberation Serif"},
      {"Times", "Liberation Serif"},
      {"Arial", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Tahoma", "Liberation Sans"},
      {"Verdana", "DejaVu Sans"},
      {"Courier New", "Liberation Mono"},
      {"Courier", "Liberation Mono"},
      {"Symbol", "Standard Symbols PS"},
      {"Lucida Sans Unicode", "DejaVu Sans"},
  };
  const QString trimmed = designFace.trimmed();
  for (const Mapping& m : mappings) {
    // The whole name must match, so "Arial Black" is not taken for "Arial" and comes back as it
    // is.
    if (trimmed.compare(QLatin1String(m.design), Qt::CaseInsensitive) == 0) {
      return QString::fromLatin1(m.installed);
    }
  }
  return trimmed;
}

bool isSymbolFace(const QString& designFace) {
  // Trims and compares as mapFontFace does, so both recognise the same spellings.
  return designFace.trimmed().compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

}  // namespace krv
