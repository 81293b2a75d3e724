#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace krv::fig {

// A whole-number field of the figure dialogs: 1 to 3000, at most 6 characters,
// stepped with the arrow keys.
QSpinBox* NewSizeField(const QString& objectName, QWidget* parent);
// "Authoring", "Notes", "(optional)" on three lines, beside a notes memo.
QLabel* NewNotesLabel(QWidget* parent);
// The group "Dimensions" with "Width" and "Height".
QGroupBox* NewDimensionsGroup(QSpinBox*& width, QSpinBox*& height, QWidget* parent);

// "New": a figure's name, notes, size and antialiasing. OK refuses a name that is no
// identifier with "Figure name is not valid" and stays open.
class TNewForm : public QDialog {
 public:
  explicit TNewForm(QWidget* parent = nullptr);

  QString Name() const;
  void SetName(const QString& name);
  QString Comments() const;
  void SetComments(const QString& text);
  int FigureWidth() const;
  void SetFigureWidth(int width);
  int FigureHeight() const;
  void SetFigureHeight(int height);
  bool AntialiasShapes() const;
  void SetAntialiasShapes(bool on);
  bool AntialiasText() const;
  void SetAntialiasText(bool on);

  // OK: closes with result 1 when the name is valid.
  void btnOK1Click();

  QLineEdit* edtName = nullptr;
  QPlainTextEdit* mmoComments = nullptr;
  QSpinBox* edtWidth = nullptr;
  QSpinBox* edtHeight = nullptr;
  QCheckBox* cbxAAShapes = nullptr;
  QCheckBox* cbxAAText = nullptr;
  QPushButton* btnOK1 = nullptr;
  QPushButton* btnCancel1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

// "Grid Size": the snap grid's cell width and height.
class TGridSizeForm : public QDialog {
 public:
  explicit TGridSizeForm(QWidget* parent = nullptr);

  int CellWidth() const;
  void SetCellWidth(int width);
  int CellHeight() const;
  void SetCellHeight(int height);

  QSpinBox* edtCellWidth = nullptr;
  QSpinBox* edtCellHeight = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Letters, digits and underscores, not starting with a digit, nothing around it.
bool IsValidFigureName(const QString& name);

}  // namespace krv::fig
