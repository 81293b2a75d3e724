/*
 * Holds the formula dialog's tool-bar buttons and menu items as two constant tables and runs the
 * items that need no dialog. The item table is built on first use and then shared, so callers may
 * keep pointers into it. A caller filters it by menu with FormulaMenuItemsOf, then hands the
 * chosen item to RunFormulaMenuItem, which acts on the item's action. For symbols, operators and
 * typed letters the caption is the lookup key or the text itself, so changing a caption changes
 * what the item does. Table and matrix items carry a number for the caller, which has to ask for a
 * size first.
 */
#include "builder/formula_commands.h"

#include "equation/formula_editor.h"
#include "equation/symbol_table.h"
#include "equation/utils.h"

namespace krv {
namespace {

using M = FormulaMenu;
using A = FormulaItemAction;

// An item that runs one editor command.
#define KRV_COMMAND(menu, caption, hint, call) \
  FormulaMenuItem { menu, caption, hint, A::Construct, [](TQXEqEditor& editor) { editor.call; } }

// The caption is the bare entity name that RunFormulaMenuItem looks up later; the hint takes no
// part in the lookup.
FormulaMenuItem symbol(FormulaMenu menu, const char* caption, const QString& hint) {
  return {menu, caption, hint, A::Symbol};
}

// Symbols whose hint is their entity.
QList<FormulaMenuItem> symbols(FormulaMenu menu, std::initializer_list<const char*> entities) {
  // Each name becomes caption and hint: "alpha" gives the caption "alpha" and the hint "&alpha;".
  // The caption keeps the pointer it is given, so the names have to be string literals or live as
  // long as the table.
  QList<FormulaMenuItem> items;
  for (const char* entity : entities) items.append(symbol(menu, entity, u'&' + QString::fromUtf8(entity) + u';'));
  return items;
}

// Items are appended in display order, because FormulaMenuItemsOf keeps that order within a menu.
// The first item of a menu also supplies its button's icon in the dialog, so putting another item
// in front changes the icon.
QList<FormulaMenuItem> buildItems() {
  // KRV_COMMAND wraps the call in a lambda without captures, which is what lets it convert to the
  // plain function pointer `construct`. The arguments of a call must therefore be constants, as in
  // InsertSize(1) and InsertSize(-1).
  QList<FormulaMenuItem> items{
      KRV_COMMAND(M::Fonts, "bold", "bold font", InsertBold()),
      KRV_COMMAND(M::Fonts, "italic", "italic font", InsertItalic()),
      KRV_COMMAND(M::Fonts, "bigger", "increase font size", InsertSize(1)),
      KRV_COMMAND(M::Fonts, "smaller", "decrease font size", InsertSize(-1)),
  };
  for (const char* op : {"&gt;", "&ge;", "&lt;", "&le;", "=", "&ne;", "&approx;", "&cong;", "+", "&minus;",
                         "&plusminus;", "&times;", "&star;", "*", "&div;", "/", "&compfn;"}) {
    // The caption keeps the markup as written while the hint shows it, except that "&minus;" gets
    // the hint "-". RunFormulaMenuItem makes the same exchange before its lookup, so the two
    // places belong together.
    items.append({M::Operators, op, QByteArray(op) == "&minus;" ? QStringLiteral("-") : QString::fromUtf8(op), A::Operator});
  }
  // These two sit in the operators menu but carry the Symbol action, so they are looked up by
  // entity name and not as operator markup.
  items += symbols(M::Operators, {"oplus", "otimes"});
  items += symbols(M::Logical, {"subset", "notsubset", "propsubset", "notpropsubset", "supset", "supseteq", "in",
                                "notin", "cup", "cap", "empty", "exists", "forall", "lognot", "or", "and"});
  items += symbols(M::Miscellaneous, {"inf", "partiald", "angle", "langle", "rangle", "uparrow", "downarrow",
                                      "leftarrow", "rightarrow", "leftrightarrow", "mdash", "prime", "prime2",
                                      "prime3"});
  // "i" and "e" go in through TypeText, the same call the dialog uses for "~" and a variable's
  // name, and not through the symbol lookup.
  items.append({M::Miscellaneous, "i", "i", A::Type});
  items.append({M::Miscellaneous, "e", "e", A::Type});
  items += symbols(M::GreekLower, {"alpha", "beta", "gamma", "delta", "epsi", "zeta", "eta", "theta", "iota", "kappa",
                                   "lambda", "mu", "nu", "xi", "pi", "rho", "sigma", "sigmav", "tau", "upsi", "phi",
                                   "phiv", "chi", "psi", "omega", "piv", "thetav"});
  items += symbols(M::GreekUpper, {"cgamma", "cdelta", "ctheta", "clambda", "cxi", "cpi", "csigma", "cupsi", "cphi",
                                   "cpsi", "comega"});
  items += symbols(M::Currency, {"yen"});
  items.append(symbol(M::Currency, "cent", "&sent;"));
  items.append(symbol(M::Currency, "euro", "&euro"));
  items += symbols(M::Currency, {"pound"});
  items += QList<FormulaMenuItem>{
      KRV_COMMAND(M::Math, "div", "@DIV{;}", InsertFraction()),
      KRV_COMMAND(M::Math, "divsm", "@DIVSM{;}", InsertSmallFraction()),
      KRV_COMMAND(M::Math, "rt", "@RT{}", InsertSqrt()),
      KRV_COMMAND(M::Math, "rt2", "@RT{;}", InsertNthRoot()),
      KRV_COMMAND(M::Math, "mnum", "&MNUM{;;}", InsertMixedFraction()),
      KRV_COMMAND(M::Math, "abs", "@ABS{}", InsertAbs()),
      KRV_COMMAND(M::Math, "absl", "@ABSL{}", InsertAbsLeft()),
      KRV_COMMAND(M::Math, "absr", "@ABSR{}", InsertAbsRight()),
      KRV_COMMAND(M::Math, "cis", "@CIS{;}", InsertCIS()),
      KRV_COMMAND(M::Math, "syndiv", "@SYNDIV{;}", InsertSyntheticDivision()),
      KRV_COMMAND(M::Math, "ldivq", "@LDivQ{;;}", InsertLongDivisionQuotient()),
      KRV_COMMAND(M::Math, "ldiv", "@LDiv{;}", InsertLongDivision()),
      KRV_COMMAND(M::SupSub, "sup", "@Sup{}", InsertSuperscript()),
      KRV_COMMAND(M::SupSub, "sub", "@Sub{}", InsertSubscript()),
      KRV_COMMAND(M::SupSub, "subsup", "@SupSub{;;}", InsertSupSub()),
      KRV_COMMAND(M::SupSub, "mniSupX", "{}@Sup{}", InsertBaseWithSuperscript()),
      KRV_COMMAND(M::SupSub, "over", "@OVER{;}", InsertOver()),
      KRV_COMMAND(M::SupSub, "under", "@UNDER{;}", InsertUnder()),
      KRV_COMMAND(M::SupSub, "overunder", " @OVERUNDER{;;}", InsertOverUnder()),
      KRV_COMMAND(M::Parentheses, "vector", "@VECTOR{}", InsertVector()),
      KRV_COMMAND(M::Parentheses, "vectorL", "@VECTORL{}", InsertVectorL()),
      KRV_COMMAND(M::Parentheses, "vectorR", "@VECTORR{}", InsertVectorR()),
      KRV_COMMAND(M::Parentheses, "brace", "@BRACE{}", InsertBrace()),
      KRV_COMMAND(M::Parentheses, "braceL", "@BRACEL{}", InsertBraceL()),
      KRV_COMMAND(M::Parentheses, "braceR", "@BRACER{}", InsertBraceR()),
      KRV_COMMAND(M::Parentheses, "paren", "@PAREN{}", InsertParen()),
      KRV_COMMAND(M::Parentheses, "parenL", "@PARENL{}", InsertParenL()),
      KRV_COMMAND(M::Parentheses, "parenR", "@PARENR{}", InsertParenR()),
      KRV_COMMAND(M::Parentheses, "cbrace", "@CBRACE{}", InsertFence()),
      KRV_COMMAND(M::Parentheses, "cbraceL", "@CBRACEL{}", InsertCBraceL()),
      KRV_COMMAND(M::Parentheses, "cbraceR", "@CBRACER{}", InsertCBraceR()),
      KRV_COMMAND(M::Parentheses, "grint", "@GRINT{}", InsertGrint()),
      KRV_COMMAND(M::Parentheses, "dbraceL", "@DBRACEL{}", InsertDBraceL()),
      KRV_COMMAND(M::Parentheses, "dbraceR", "@DBRACER{}", InsertDBraceR()),
      KRV_COMMAND(M::Parentheses, "norm", "@NORM{}", InsertNorm()),
      KRV_COMMAND(M::Parentheses, "normL", "@NORML{}", InsertNormLeft()),
      KRV_COMMAND(M::Parentheses, "normR", "@NORMR{}", InsertNormRight()),
      KRV_COMMAND(M::Calculus, "integral", "&INTEGRAL{ ; }", InsertIntegralWithLimits()),
      KRV_COMMAND(M::Calculus, "sum", "&SUM{ ; }", InsertSumWithLimits()),
      KRV_COMMAND(M::Calculus, "integralalone", "&INTEGRAL{;}", InsertIntegral()),
      KRV_COMMAND(M::Calculus, "sumalone", "&SUM{;}", InsertSum()),
      KRV_COMMAND(M::Diacriticals, "prime", "@PRIME{}", InsertPrime()),
      KRV_COMMAND(M::Diacriticals, "prime2", "@PRIME2{}", InsertPrime2()),
      KRV_COMMAND(M::Diacriticals, "prime3", "@PRIME3{}", InsertPrime3()),
      KRV_COMMAND(M::Diacriticals, "hat", "@HAT{}", InsertHat()),
      KRV_COMMAND(M::Diacriticals, "arc", "@ARC{}", InsertArc()),
      KRV_COMMAND(M::Diacriticals, "tilde", "@TILDE{}", InsertTilde()),
      KRV_COMMAND(M::Diacriticals, "accent", "@ACCENT{}", InsertAccent()),
  };
  // The command list is split here so that this symbol, which has no editor command, keeps its
  // place between "accent" and "slash".
  items.append(symbol(M::Diacriticals, "deg", "&deg;"));
  // Table and matrix rows at the end of this list have a null `construct` and use `number`
  // instead. For tables it is the centred kind, to which the dialog adds alignment - 1:
  // kMatrixKindTab is 13, so alignment 3 gives 15, the right-aligned kind.
  items += QList<FormulaMenuItem>{
      KRV_COMMAND(M::Diacriticals, "slash", "@SLASH{}", InsertSlash()),
      KRV_COMMAND(M::Diacriticals, "umlaut", "@UMLAUT{}", InsertUmlaut()),
      KRV_COMMAND(M::Diacriticals, "sidot", "@SIDOT{}", InsertSidot()),
      KRV_COMMAND(M::OverUnder, "rayL", "@RAYL{}", InsertRayL()),
      KRV_COMMAND(M::OverUnder, "rayR", "@RAYR{}", InsertRayR()),
      KRV_COMMAND(M::OverUnder, "radDB", "@RAYDB{}", InsertRayDb()),
      KRV_COMMAND(M::OverUnder, "overbar", "@OVERBAR{}", InsertBar()),
      KRV_COMMAND(M::OverUnder, "ovdbbar", "@OVDBBAR{}", InsertOvdbbar()),
      KRV_COMMAND(M::OverUnder, "overbrc", "@OVERBRC{}", InsertOverBrc()),
      KRV_COMMAND(M::OverUnder, "hbraceT", "@HBRACET{}", InsertHBraceT()),
      KRV_COMMAND(M::OverUnder, "hbrace", "@HBRACE{}", InsertHBrace()),
      KRV_COMMAND(M::OverUnder, "hbraceB", "@HBRACEB{}", InsertHBraceB()),
      KRV_COMMAND(M::OverUnder, "arrowL", "@ARROWL{}", InsertArrowL()),
      KRV_COMMAND(M::OverUnder, "arrowR", "@ARROWR{}", InsertArrowR()),
      KRV_COMMAND(M::OverUnder, "arrowdb", "@ARROWDB{}", InsertArrowDB()),
      KRV_COMMAND(M::OverUnder, "underbar", "@UNDRBAR{}", InsertUnderbar()),
      KRV_COMMAND(M::OverUnder, "unddbar", "@UNDBBAR{}", InsertUndbbar()),
      KRV_COMMAND(M::OverUnder, "underbrc", "@UNDRBRC{}", InsertUnderBrc()),
      {M::Tables, "tab", "@TAB{{;;};{;;};{;;}}", A::Table, nullptr, kMatrixKindTab},
      {M::Tables, "column", "@COLUMN{{;;};{;;};{;;}}", A::Table, nullptr, kMatrixKindColumn},
      {M::Tables, "table", "@TABLE{{;;};{;;};{;;}}", A::Table, nullptr, kMatrixKindTable},
      {M::Tables, "row", "@ROW{{;;};{;;};{;;}}", A::Table, nullptr, kMatrixKindRow},
      {M::Matrices, "matrix2x2", "@MAT{{;};{;}}", A::Matrix, nullptr, 2},
      {M::Matrices, "matrix3x3", "@MAT{{;;};{;;};{;;}}", A::Matrix, nullptr, 3},
      {M::Matrices, "matrix4x4", "@MAT{{;;;};{;;;};{;;;};{;;;}}", A::Matrix, nullptr, 4},
      {M::Matrices, "augment", "@AUGMENT{{;};{;};{;}}", A::Matrix, nullptr, 0},
      {M::Matrices, "check", "@CHECK{;{;;};{;;}}", A::Matrix, nullptr, -1},
  };
  return items;
}

#undef KRV_COMMAND

}  // namespace

// The rows must follow the order of the FormulaMenu enumerators. The dialog appends one button,
// menu and grid per row and later finds them by the enumerator's value: Math is 8 and is the ninth
// row. A row added or moved on one side alone makes those lookups return the wrong menu.
const QList<FormulaMenuButton>& FormulaMenuButtons() {
  static const QList<FormulaMenuButton> buttons{
      {M::Fonts, "Format", true},
      {M::Operators, "Operators", true},
      {M::Logical, "Set operators", true},
      {M::Miscellaneous, "Symbols", true},
      {M::GreekLower, "Greek letters", true},
      {M::GreekUpper, "Greek uppercase", true},
      {M::Currency, "Currency", true},
      {M::Values, "Insert Algorithmic Value", true},
      {M::Math, "Fractions, root, abs", false},
      {M::SupSub, "Superscripts, subscripts", false},
      {M::Parentheses, "Parentheses, braces", false},
      {M::Calculus, "Integral, sum", false},
      {M::Diacriticals, "Primes, accents", false},
      {M::OverUnder, "Rays, arrows", false},
      {M::Tables, "Tables", false},
      {M::Matrices, "Matrices", false},
  };
  return buttons;
}

const QList<FormulaMenuItem>& FormulaMenuItems() {
  // Built once, on the first call, and constant from then on. The item pointers that
  // FormulaMenuItemsOf gives out rely on this list not being changed or rebuilt.
  static const QList<FormulaMenuItem> items = buildItems();
  return items;
}

// Scans the whole table and returns pointers to its items, not copies. The Values menu has no rows
// in the table, so it gives an empty list; the dialog fills that menu itself.
QList<const FormulaMenuItem*> FormulaMenuItemsOf(FormulaMenu menu) {
  QList<const FormulaMenuItem*> result;
  for (const FormulaMenuItem& item : FormulaMenuItems()) {
    if (item.menu == menu) result.append(&item);
  }
  return result;
}

bool RunFormulaMenuItem(const FormulaMenuItem& item, TQXEqEditor& editor) {
  const QString caption = QString::fromUtf8(item.caption);
  switch (item.action) {
    case A::Construct:
      // `construct` is set by KRV_COMMAND alone, so an item built by hand with the Construct
      // action must supply it or this calls a null pointer.
      item.construct(editor);
      return true;
    case A::Symbol: {
      int index = 0;
      // The key is the entity name without "&" and ";". An unknown name returns before the editor
      // is touched.
      if (!SymbolFromEntity(caption, index)) return false;
      editor.InsertSymbol(index);
      return true;
    }
    case A::Operator: {
      int code = 0;
      // The operator lookup is given "-" for minus, whereas the other captions go in unchanged,
      // for example "&times;" or "=".
      if (!OperatorFromMarkup(caption == QLatin1String("&minus;") ? QStringLiteral("-") : caption, code)) return false;
      editor.InsertOperator(code);
      return true;
    }
    case A::Type:
      editor.TypeText(caption);
      return true;
    // These need rows, columns and an alignment from the user, so nothing is inserted here.
    // TdlgFormulaEdit::RunItem sends them to its size dialogs before it would get this far.
    case A::Table:
    case A::Matrix:
      return false;
  }
  // Each enumerator has returned above; this covers a value outside the enumeration.
  return false;
}

}  // namespace krv
