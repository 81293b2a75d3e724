#pragma once

#include <QString>

namespace krv {

// Which font a named symbol is drawn from.
enum class TQXEqSymbolFontRule {
  Setting,  // the Symbol font while the document's UseSymbolFont is on
  Symbol,   // always the Symbol font
  Unicode,  // never the Symbol font
};

// One named symbol: its entity name (markup "&name;"), its byte in the Symbol font
// (0: none), its Unicode character (0: none), the long name palettes show, and its font
// rule.
struct TQXEqSymbolInfo {
  const char* entity;
  unsigned char symbolChar;
  char16_t unicode;
  const char* longName;
  TQXEqSymbolFontRule rule;
};

inline constexpr int kSymbolCount = 88;

// The symbol at `index` (0 .. kSymbolCount - 1; the empty symbol for any other index).
const TQXEqSymbolInfo& SymbolInfo(int index);

// Lookups over the table: the first match in index order, names compared without
// regard to letter case; false when nothing matches.
bool SymbolFromEntity(QStringView name, int& index);
bool SymbolFromLongName(const QString& name, int& index);
bool SymbolFromSymbolChar(unsigned char symbolChar, int& index);

}  // namespace krv
