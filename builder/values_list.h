#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/base_form.h"

class QAction;
class QPushButton;
class QToolBar;

namespace krv {

class AuthoringSurface;
class TKRVNamedObject;
class TKRVProblem;
class TKRVVariable;
namespace ui {
class EditGrid;
}

// "Algorithmic Values List": every algorithmic variable of the exercise in one grid,
// sorted by name. The author renames variables in place, changes type, number format,
// link group and notes, opens the variable dialog on a row, adds, duplicates, deletes
// and regenerates. Closing only hides the window.
class TfrmVarListMgr : public ui::TBaseForm {
 public:
  // Columns of the grid.
  enum {
    colNumber = 0,
    colName,
    colType,
    colConstraints,
    colFormat,
    colLinkId,
    colValue,
    colMMA,
    colNotes,
  };

  explicit TfrmVarListMgr(QWidget* owner = nullptr);
  ~TfrmVarListMgr() override;

  void SetProblem(TKRVProblem* problem) { problem_ = problem; }
  void SetEditor(AuthoringSurface* surface) { surface_ = surface; }
  TKRVProblem* Problem() const { return problem_; }
  // Lists the exercise's variables again, sorted by name without regard to case.
  void LoadVariables();
  void ReloadIfCountChanged();
  // The variable of a data row; null for none.
  TKRVVariable* VariableAt(int row) const;
  // The row of a variable; -1 when it is not listed.
  int RowOf(const TKRVVariable* variable) const;
  // What a cell shows for a variable; an error shows its message (one line) or
  // "Error: " and its second line.
  static QString CellValue(TKRVVariable& variable, int column);
  // Hides the "Back" button and its separator (the main window's way of showing it).
  void HideBackButton();
  // Gives the window the exercise and surface, reloads and runs it modally.
  int ShowFor(TKRVProblem& problem, AuthoringSurface* surface);

  // Called when the window closes (and by the Back button).
  std::function<void(TfrmVarListMgr&)> OnReturn;

  ui::EditGrid* gridVars;
  QToolBar* toolBar;
  QAction* actBack;
  QAction* actBackSeparator;
  QAction* actAddVariable;
  QAction* actDuplicate;
  QAction* actVarDelete;
  QAction* actRegenerate;
  // Undoes the last rename or delete made in the list ("Undo Rename", "Undo Delete"):
  // a renamed variable takes its old name back wherever it is used, a deleted one
  // comes back as it was.
  QAction* actUndo;
  QPushButton* btnOK1;
  QPushButton* btnHelp1;

  // Handlers.
  void ActionManager1Update();
  void actAddVariableExecute();
  void actDuplicateExecute();
  void actVarDeleteExecute();
  void actRegenerateExecute();
  void actUndoExecute();
  void btnHelp1MouseUp();
  // The cell button of the Name and Constraints columns (also a double click, and Enter
  // in the Constraints column): opens the variable dialog on the row.
  void gridVarsButtonClick(int row, int column);
  bool gridVarsEndCellEdit(int row, int column, const QString& text);
  void gridVarsCellEdit(int row, int column);
  void gridVarsInsertRow(int row);
  void gridVarsDeleteRow(int row);
  // Enter over the grid; true when it was consumed.
  bool gridVarsKeyDown(int key);

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillRow(int row);
  void FillLists();
  void SelectRow(int row);
  // Deletes a variable as the change Undo takes back.
  void DeleteVariable(TKRVVariable& variable);
  QList<TKRVVariable*> VariablesUsing(TKRVVariable& variable);
  void ForgetLastChange();

  TKRVProblem* problem_ = nullptr;
  AuthoringSurface* surface_ = nullptr;
  QList<TKRVVariable*> variables_;  // data row n holds variables_[n]
  bool loading_ = false;
  // The last rename made in the list: the variable's name before and after.
  QString renamedFrom_;
  QString renamedTo_;
  // The last variable deleted in the list, whole, and the object it stood before.
  std::unique_ptr<TKRVNamedObject> deleted_;
  QString deletedBefore_;
};

}  // namespace krv
