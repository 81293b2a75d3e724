#pragma once

#include "builder/variable_settings.h"
#include "platform/ui/base_form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace krv {

class AuthoringSurface;
class TKRVNamedObject;
class TKRVProblem;
class TKRVVariable;
namespace ui {
class EditGrid;
}

// "Edit Algorithmic Value": the name, type, constraints, number format, prime
// requirements, linked group, the value that hides the display and the notes of one
// algorithmic variable. Nothing is written before OK, and OK writes only when every
// entry is valid.
class TdlgVariableEdit : public ui::TBaseForm {
 public:
  // The columns of the constraint grid.
  enum { colOperator = 0, colValue = 1, colDelete = 2 };

  explicit TdlgVariableEdit(QWidget* owner = nullptr);
  ~TdlgVariableEdit() override;

  void LoadVariable(TKRVVariable& variable);
  // Gives the grid and the relative-prime field the surface's expression menu.
  void SetEditor(AuthoringSurface* surface);
  void LoadConstraints();
  TKRVVariable* Variable() const { return variable_; }
  // What the controls hold now, as OK would write it.
  VariableSettings Settings() const;

  // Controls, for the handlers and tests.
  QTabWidget* pages;
  QWidget* tabConstraints;
  QWidget* tabOptions;
  QLineEdit* edtName;
  QButtonGroup* radType;
  ui::EditGrid* gridConstr;
  QGroupBox* grpFormat;
  QSpinBox* spnFormatPrec;
  QCheckBox* chbFormatZeros;
  QCheckBox* chbFormatComma;
  QGroupBox* grpPrime;
  QCheckBox* chbPrime;
  QLineEdit* edtRelativePrime;
  QLabel* lblVariable;
  QComboBox* cbxGroupId;
  QLineEdit* edtEmptExpr;
  QPlainTextEdit* memComments;
  QCheckBox* chbCommon;
  QPushButton* btnOK1;
  QPushButton* btnCancel;
  QPushButton* btnHelp1;

  // Handlers.
  void btnOK1Click();
  void radTypeChange();
  void edtNameChange();
  bool gridConstrEndCellEdit(int row, int column, const QString& text);
  void gridConstrInsertRow(int row);
  void gridConstrKeyUp(int key);
  void gridConstrClickCell(int row, int column);
  void btnHelp1MouseUp();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildConstraintsPage();
  QWidget* BuildOptionsPage();
  void SetRow(int row, const ConstraintRow& entry);
  void ApplyEnabling();
  void CentreOnOwner();

  TKRVVariable* variable_ = nullptr;
  AuthoringSurface* surface_ = nullptr;
};

// The creating entry: a new variable when `variable` is null, run as a wizard. On OK
// `variable` holds it and the result is true; otherwise the variable and any control
// placed for it are removed from the exercise.
bool EditAlgorithmicValue(TKRVProblem& problem, TKRVVariable*& variable, AuthoringSurface* surface);
// The dialog table's entry for variables: the creating entry without an object, the
// dialog without wizard on a variable the surface asks to edit.
bool EditVariableObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
