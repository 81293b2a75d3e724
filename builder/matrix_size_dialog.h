#pragma once

#include "platform/ui/base_form.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace krv {

// "Please choose parameters": the rows, columns and alignment of a matrix or table
// before the formula dialog inserts it, with a preview of the markup it makes.
class TdlgMatrixSize : public ui::TBaseForm {
 public:
  explicit TdlgMatrixSize(QWidget* owner = nullptr);

  // The dialog the Matrices menu keeps, made on first use; it lives until the
  // application ends.
  static TdlgMatrixSize& Instance();

  // Loads the controls from the fields, enables the three as asked and shows the
  // dialog modally; QDialog::Accepted after OK, which stored the choice.
  int Run(bool rowsEnabled, bool columnsEnabled, bool alignmentEnabled);
  // Reads prefix and extra first argument from a menu item's template and titles the group.
  void SetTemplate(const QString& text);
  // The markup of the choice shown in the controls.
  QString BuildTemplate() const;

  // The choice: at least one row and column; alignment 1 centred, 2 left, 3 right.
  int rows = 3;
  int columns = 3;
  int alignment = 3;
  QString prefix;
  bool extraFirstArgument = false;

  QGroupBox* grpSize;
  QSpinBox* spnRows;
  QSpinBox* spnColumns;
  QButtonGroup* radAlignment;
  QGroupBox* grpAlignment;
  QLabel* lblPreview;
  QPushButton* btnOK1;
  QPushButton* btnCancel1;

  void FormShow();
  void btnOK1Click();
  void ParamChange();
};

// Radio index of the "Alignment" group ("Left", "Centered", "Right") and alignment code.
int AlignmentCodeOfIndex(int index);
int AlignmentIndexOfCode(int code);

}  // namespace krv
