#pragma once

#include "platform/ui/base_form.h"

class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace krv {

class TKRVProblem;
namespace ui {
class EditGrid;
}

// "Edit Expression": one expression text in a syntax-coloured editor, with the
// exercise's values and a few functions that a double click inserts. OK takes the text
// only when it parses; a parse error puts the caret at the error.
class TdlgExprEdit : public ui::TBaseForm {
 public:
  explicit TdlgExprEdit(QWidget* owner = nullptr);
  ~TdlgExprEdit() override;

  void LoadExpression(TKRVProblem* problem, const QString& text);
  bool ValidateExpression();
  // The expression: as loaded, then as edited once OK was accepted.
  const QString& Text() const { return text_; }
  // The editor's text with the blanks at the end of each line trimmed.
  QString EditedText() const;

  QTabWidget* pages;
  QSplitter* splitter;
  QTableWidget* lboxOutput;
  QTreeWidget* treeFunctions;
  QPlainTextEdit* memExpr;
  QPushButton* btnOK1;
  QPushButton* btnCancel;

  void btnOK1Click();
  void lboxOutputDblClick(int row);
  void treeFunctionsDblClick(QTreeWidgetItem* item);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillValues();
  void InsertText(const QString& text);

  TKRVProblem* problem_ = nullptr;
  QString text_;
};

// Edits the grid's current cell in the Edit Expression dialog: false when the grid
// cannot end its edit or the author cancels; on OK the cell takes the text and the row
// is posted (an insert row becomes a data row).
bool EditGridCellExpression(ui::EditGrid& grid, TKRVProblem* problem);
// After a cell was set from code: the row is measured again and an insert row that
// holds text becomes a data row.
void PostGridRow(ui::EditGrid& grid);

}  // namespace krv
