#pragma once

#include <QList>

#include "builder/formula_commands.h"
#include "platform/ui/base_form.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace krv {

class AuthoringSurface;
class TKRVFormula;
class TKRVNamedObject;
class TKRVProblem;
class TQXEqEditor;
class FormulaMenuGrid;
class FormulaScrollBox;

// "Equation Editor": one formula object's markup, built in a visual formula editor fed
// by sixteen drop-down menus, with its notes and its math-style switch. Stored markup
// that does not parse opens as plain text on the Text page for repair.
class TdlgFormulaEdit : public ui::TBaseForm {
 public:
  explicit TdlgFormulaEdit(QWidget* owner = nullptr);
  ~TdlgFormulaEdit() override;

  void LoadFormula(TKRVFormula& formula);
  void SetEditor(AuthoringSurface* surface) { surface_ = surface; }
  TKRVFormula* Formula() const { return formula_; }

  // The tool-bar button that opens a menu, and the menu.
  QToolButton* MenuButton(FormulaMenu menu) const;
  QMenu* Menu(FormulaMenu menu) const;
  // The icon grid of a menu (not the values menu).
  FormulaMenuGrid* MenuGrid(FormulaMenu menu) const;
  // Runs a menu item as choosing it does; the matrix size dialog asks first.
  void RunItem(const FormulaMenuItem& item);

  QLabel* lblName;
  QPlainTextEdit* memComments;
  QCheckBox* chbInterpretFunctions;
  QTabWidget* pageMain;
  QWidget* tabFormula;
  QWidget* tabText;
  QPushButton* btnUndo;
  QPushButton* btnClearAll;
  QToolButton* btnCreateValue;
  FormulaScrollBox* scrEditor;
  TQXEqEditor* edtFormula;
  QPlainTextEdit* memText;
  QPushButton* btnOK1;
  QPushButton* btnCancel;
  QPushButton* btnHelp1;

  void btnOK1Click();
  void btnUndoClick();
  void btnClearAllClick();
  void edtFormulaUndoChanged();
  void chbInterpretFunctionsClick();
  void pageMainChanged(int index);
  void popVarsPopup();
  void popVarsClick(const QString& name);
  void NewVariableClick();
  void btnHelp1Click();
  void mniDlgTabClick(const FormulaMenuItem& item);
  void mniDlgMatrix2x2Click(const FormulaMenuItem& item);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildFormulaPage();
  void BuildMenu(const FormulaMenuButton& button, QLayout& bar);
  // Reads the Text page's markup into the editor; raises the parser's error.
  void ParseTextPage();
  void AfterCommand();

  TKRVFormula* formula_ = nullptr;
  AuthoringSurface* surface_ = nullptr;
  QList<QToolButton*> menuButtons_;
  QList<QMenu*> menus_;
  QList<FormulaMenuGrid*> grids_;
  int shownPage_ = 0;
};

// The creating entry: a new formula (math style on) when `formula` is null. On OK
// `formula` holds it and the result is true; otherwise it is removed with its controls.
bool EditFormula(TKRVProblem& problem, TKRVFormula*& formula, AuthoringSurface* surface);
// The dialog table's entry for formulas.
bool EditFormulaObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
