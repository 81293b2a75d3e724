#pragma once

#include <QList>
#include <QString>

namespace krv {

class TQXEqEditor;

// The sixteen drop-down menus of the formula dialog's two tool bars.
enum class FormulaMenu {
  Fonts, Operators, Logical, Miscellaneous, GreekLower, GreekUpper, Currency, Values,
  Math, SupSub, Parentheses, Calculus, Diacriticals, OverUnder, Tables, Matrices,
};

// A tool-bar button: the menu it opens, its hint, and whether it sits in the upper bar.
struct FormulaMenuButton {
  FormulaMenu menu;
  const char* hint;
  bool upper;
};
// In tool-bar order, the upper bar first.
const QList<FormulaMenuButton>& FormulaMenuButtons();

// What a menu item does.
enum class FormulaItemAction {
  Construct,  // an editor command
  Symbol,     // the named symbol of the caption
  Operator,   // the operator whose markup is the caption ("&minus;" as "-")
  Type,       // the caption typed as text ("i", "e")
  Table,      // the matrix size dialog first; `number` is the base matrix kind
  Matrix,     // the kept matrix size dialog first; `number` 2..4 a size, 0 augment, -1 check
};

struct FormulaMenuItem {
  FormulaMenu menu;
  const char* caption;
  QString hint;
  FormulaItemAction action;
  void (*construct)(TQXEqEditor&) = nullptr;
  int number = 0;
};

// Every item of every menu but the values menu, menu by menu in order.
const QList<FormulaMenuItem>& FormulaMenuItems();
QList<const FormulaMenuItem*> FormulaMenuItemsOf(FormulaMenu menu);

// Runs an item that needs no dialog on the editor; false for tables and matrices, and for
// a symbol or operator the tables do not know.
bool RunFormulaMenuItem(const FormulaMenuItem& item, TQXEqEditor& editor);

// Matrix and table kinds of the editor: the centred kind of a family; + 1 left, + 2 right.
enum : int { kMatrixKindMat = 1, kMatrixKindAugment = 4, kMatrixKindRow = 7, kMatrixKindColumn = 10,
             kMatrixKindTab = 13, kMatrixKindTable = 16 };

}  // namespace krv
