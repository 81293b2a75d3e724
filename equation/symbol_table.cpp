/*
 * Holds the fixed table of formula symbols and finds its rows by index, entity name, long name or
 * Symbol-font code. A symbol's index is its row position, and the lookups hand that position to
 * the caller, who can pass it to SymbolInfo. Symbol nodes keep the index and compare it with
 * constants such as kGamma = 3 and kNotSubset = 52, so a row inserted or moved in the middle would
 * change the meaning of the rows after it. The name lookups search lists built from the table on
 * first use.
 */
#include "equation/symbol_table.h"

#include "equation/utils.h"

namespace krv {

namespace {

// Rows with this rule are drawn from the Symbol font whatever the document's setting says.
constexpr TQXEqSymbolFontRule kSym = TQXEqSymbolFontRule::Symbol;
// Rows with this rule are drawn as Unicode even if they carry a Symbol-font code. The tilde does,
// so SymbolFromSymbolChar can still find it.
constexpr TQXEqSymbolFontRule U = TQXEqSymbolFontRule::Unicode;
// Here the document's setting decides, so a row needs both a code and a Unicode character; the
// null row at index 0 has neither and draws nothing.
constexpr TQXEqSymbolFontRule Z = TQXEqSymbolFontRule::Setting;

// Symbols drawn only from the Symbol font have no Unicode character here.
constexpr TQXEqSymbolInfo kSymbols[kSymbolCount] = {
    {"null", 0x00, 0, "", Z},
    {"alpha", 0x61, u'\u03B1', "Alpha", Z},
    {"beta", 0x62, u'\u03B2', "Beta", Z},
    {"gamma", 0x67, u'\u03B3', "Gamma", Z},
    {"delta", 0x64, u'\u03B4', "Delta", Z},
    {"epsi", 0x65, u'\u03B5', "Epsilon", Z},
    {"zeta", 0x7A, u'\u03B6', "Zeta", Z},
    {"eta", 0x68, u'\u03B7', "Eta", Z},
    {"theta", 0x71, u'\u03B8', "Theta", Z},
    {"iota", 0x69, u'\u03B9', "Iota", Z},
    {"kappa", 0x6B, u'\u03BA', "Kappa", Z},
    {"lambda", 0x6C, u'\u03BB', "Lambda", Z},
    {"mu", 0x6D, u'\u03BC', "Mu", Z},
    {"nu", 0x6E, u'\u03BD', "Nu", Z},
    {"xi", 0x78, u'\u03BE', "Xi", Z},
    {"omicron", 0x6F, u'\u03BF', "Omicron", Z},
    {"pi", 0x70, u'\u03C0', "Pi", Z},
    {"rho", 0x72, u'\u03C1', "Rho", Z},
    {"sigma", 0x73, u'\u03C3', "Sigma", Z},
    {"tau", 0x74, u'\u03C4', "Tau", Z},
    {"upsi", 0x75, u'\u03C5', "Upsilon", Z},
    {"phi", 0x66, 0, "Phi", kSym},
    {"chi", 0x63, u'\u03C7', "Chi", Z},
    {"psi", 0x79, u'\u03C8', "Psi", Z},
    {"omega", 0x77, u'\u03C9', "Omega", Z},
    {"le", 0xA3, u'\u2264', "LessEqual", Z},
    {"ge", 0xB3, u'\u2265', "GreaterEqual", Z},
    {"ne", 0xB9, u'\u2260', "NotEqual", Z},
    {"infin", 0xA5, u'\u221E', "Infinity", Z},
    {"cap", 0xC7, 0, "Cap", kSym},
    {"cup", 0xC8, 0, "Cup", kSym},
    {"and", 0xD9, 0, "And", kSym},
    {"or", 0xDA, 0, "Or", kSym},
    {"notin", 0xCF, 0, "NotElement", kSym},
    {"in", 0xCE, 0, "Element", kSym},
    {"sube", 0xCD, 0, "SubsetEqual", kSym},
    {"deg", 0xB0, u'\u00B0', "Degree", Z},
    {"cent", 0x00, u'\u00A2', "Cent", U},
    {"rangle", 0xF1, 0, "RightAngleBracket", kSym},
    {"inf", 0xA5, u'\u221E', "Infinity", Z},
    {"empty", 0xC6, 0, "EmptySet", kSym},
    {"uparrow", 0xAD, u'\u2191', "UpArrow", Z},
    {"downarrow", 0xAF, u'\u2193', "DownArrow", Z},
    {"leftarrow", 0xAC, u'\u2190', "LeftArrow", Z},
    {"rightarrow", 0xAE, u'\u2192', "RightArrow", Z},
    {"leftrightarrow", 0xAB, u'\u2194', "LeftRightArrow", Z},
    {"langle", 0xE1, 0, "LeftAngleBracket", kSym},
    {"angle", 0xD0, 0, "Angle", kSym},
    {"sqrt", 0xD6, u'\u221A', "Sqrt", Z},
    {"cdelta", 0x44, u'\u0394', "CapitalDelta", Z},
    {"lognot", 0xD8, u'\u00AC', "Not", Z},
    {"subset", 0xCD, 0, "SubsetEqual", kSym},
    {"notsubset", 0xCD, 0, "NotSubsetEqual", kSym},
    {"propsubset", 0xCC, 0, "Subset", kSym},
    {"notpropsubset", 0xCB, 0, "NotSubset", kSym},
    {"cgamma", 0x47, u'\u0393', "CapitalGamma", Z},
    {"clambda", 0x4C, u'\u039B', "CapitalLambda", Z},
    {"comega", 0x57, u'\u03A9', "CapitalOmega", Z},
    {"cphi", 0x46, u'\u03A6', "CapitalPhi", Z},
    {"phiv", 0x6A, u'\u03C6', "CurlyPhi", Z},
    {"cpi", 0x50, u'\u03A0', "CapitalPi", Z},
    {"piv", 0x76, 0, "CurlyPi", kSym},
    {"cpsi", 0x59, u'\u03A8', "CapitalPsi", Z},
    {"csigma", 0x53, u'\u03A3', "CapitalSigma", Z},
    {"sigmav", 0x56, u'\u03C2', "FinalSigma", Z},
    {"ctheta", 0x51, u'\u0398', "CapitalTheta", Z},
    {"thetav", 0x4A, 0, "CurlyTheta", kSym},
    {"cupsi", 0xA1, 0, "CapitalUpsilon", kSym},
    {"cxi", 0x58, u'\u039E', "CapitalXi", Z},
    {"prime", 0xA2, 0, "Prime", kSym},
    {"prime2", 0xA2, 0, "DoublePrime", kSym},
    {"prime3", 0xA2, 0, "TriplePrime", kSym},
    {"tilde", 0x7E, u'~', "Tilde", U},
    {"otimes", 0xC4, 0, "CircleTimes", kSym},
    {"oplus", 0xC5, 0, "CirclePlus", kSym},
    {"forall", 0x22, 0, "ForAll", kSym},
    {"exists", 0x24, 0, "Exists", kSym},
    {"supset", 0xC9, 0, "Superset", kSym},
    {"supseteq", 0xCA, 0, "SupersetEqual", kSym},
    {"compfn", 0x00, u'\u25E6', "EmptySmallCircle", U},
    {"hyphen", 0x2D, u'-', "Dash", Z},
    {"pound", 0x00, u'\u00A3', "", U},
    {"yen", 0x00, u'\u00A5', "Yen", U},
    {"euro", 0x00, u'\u20AC', "", U},
    {"mdash", 0xBE, u'\u2014', "LongDash", Z},
    {"grad", 0xD1, 0, "Del", kSym},
    {"partiald", 0xB6, u'\u2202', "PartialD", Z},
    {"equiv", 0xBA, u'\u2261', "", Z},
};

// Walks the table from the start and stops at the first match, so row order decides between rows
// that share a value. When nothing matches, index keeps the value the caller gave it.
template <typename Matches>
bool FindSymbol(int& index, Matches matches) {
  for (int i = 0; i < kSymbolCount; ++i) {
    if (matches(kSymbols[i])) {
      index = i;
      return true;
    }
  }
  return false;
}

// The symbols' entity names or long names, for lookups with letter case ignored.
CaselessNames symbolNames(const char* TQXEqSymbolInfo::*name) {
  // The names are added in table order and none is left out, not even a blank one, so that a
  // position in the list equals the symbol's index. The member pointer chooses which of the two
  // name columns is read.
  QStringList names;
  for (const TQXEqSymbolInfo& symbol : kSymbols) names << QString::fromLatin1(symbol.*name);
  return CaselessNames(names);
}

// Turns a list position into the answer of the lookups: a negative position means not found and
// leaves index untouched.
bool FoundSymbol(int found, int& index) {
  if (found < 0) return false;
  index = found;
  return true;
}

}  // namespace

const TQXEqSymbolInfo& SymbolInfo(int index) {
  // An index outside the table, such as -1, gives the null row, so callers get a valid reference
  // for any number.
  return index >= 0 && index < kSymbolCount ? kSymbols[index] : kSymbols[0];
}

bool SymbolFromEntity(QStringView name, int& index) {
  // The list is built on the first call and kept for later ones. Because letter case is ignored,
  // capital Greek letters need names of their own: "Delta" finds the small delta, "cdelta" the
  // capital.
  static const CaselessNames entities = symbolNames(&TQXEqSymbolInfo::entity);
  return FoundSymbol(entities.IndexOf(name), index);
}

bool SymbolFromLongName(const QString& name, int& index) {
  // Long names set capitals apart by a prefix, as in "CapitalDelta" beside "Delta".
  static const CaselessNames longNames = symbolNames(&TQXEqSymbolInfo::longName);
  return FoundSymbol(longNames.IndexOf(name), index);
}

bool SymbolFromSymbolChar(unsigned char symbolChar, int& index) {
  // Several rows share a code, and the first one wins: 0xCD gives "sube" rather than "subset" or
  // "notsubset", and 0xA2 gives the single prime. Code 0 matches the null row and answers true
  // with index 0.
  return FindSymbol(index, [symbolChar](const TQXEqSymbolInfo& s) { return s.symbolChar == symbolChar; });
}

}  // namespace krv
