/*
 * Builds the two modal-style forms that ask for a new figure's settings and for a grid's cell
 * size, along with the field and group helpers they share. The forms change no figure: a caller
 * fills them through the setters, shows them, and reads the getters back once the dialog was
 * accepted. Every size passes through the same bounded field, so the forms need no check of their
 * numbers, and only the name is tested before OK closes the form.
 */
#include "figure/figure_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/named_object.h"
#include "figure/figure.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv::fig {

QLabel* NewNotesLabel(QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("Authoring\nNotes\n(optional)"), parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  return label;
}

// A name of spaces alone trims to nothing and fails here. Trimming serves this test only:
// IsValidObjectName gets the name as typed, outer spaces included.
bool IsValidFigureName(const QString& name) { return !name.trimmed().isEmpty() && IsValidObjectName(name); }

QSpinBox* NewSizeField(const QString& objectName, QWidget* parent) {
  auto* field = new QSpinBox(parent);
  field->setObjectName(objectName);
  // A spin box starts at 0, which this range raises to 1. A form whose sizes are never set
  // therefore reads 1 by 1, not the 100 by 100 of a new TKRVFigure.
  field->setRange(1, TKRVFigure::kMaxSide);
  field->setAccelerated(true);
  if (QLineEdit* edit = field->findChild<QLineEdit*>()) edit->setMaxLength(6);
  return field;
}

namespace {

// A group of two labelled size fields.
QGroupBox* NewSizeGroup(const QString& title, const QString& firstLabel, QSpinBox*& first,
                        const QString& secondLabel, QSpinBox*& second, QWidget* parent) {
  // Both fields must exist by now. Adding them to the grid makes the group their parent, so they
  // are deleted with it.
  auto* group = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(firstLabel, group), 0, 0);
  grid->addWidget(first, 0, 1);
  grid->addWidget(new QLabel(secondLabel, group), 1, 0);
  grid->addWidget(second, 1, 1);
  return group;
}

}  // namespace

// Makes both fields and hands them back through the references, which the caller keeps for
// reading; the returned group owns them.
QGroupBox* NewDimensionsGroup(QSpinBox*& width, QSpinBox*& height, QWidget* parent) {
  width = NewSizeField(QStringLiteral("edtWidth"), parent);
  height = NewSizeField(QStringLiteral("edtHeight"), parent);
  return NewSizeGroup(QStringLiteral("Dimensions"), QStringLiteral("Width"), width, QStringLiteral("Height"), height,
                      parent);
}

// --- New

TNewForm::TNewForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TNewForm"));
  setWindowTitle(QStringLiteral("New"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* grid = new QGridLayout(this);
  edtName = new QLineEdit(this);
  edtName->setObjectName(QStringLiteral("edtName"));
  mmoComments = new QPlainTextEdit(this);
  mmoComments->setObjectName(QStringLiteral("mmoComments"));
  grid->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0, Qt::AlignRight);
  grid->addWidget(edtName, 0, 1);
  grid->addWidget(NewNotesLabel(this), 1, 0);
  grid->addWidget(mmoComments, 1, 1);
  auto* lower = new QHBoxLayout;
  lower->addWidget(NewDimensionsGroup(edtWidth, edtHeight, this));
  auto* checks = new QVBoxLayout;
  cbxAAShapes = new QCheckBox(QStringLiteral("Antialias Shapes"), this);
  cbxAAText = new QCheckBox(QStringLiteral("Antialias Text"), this);
  cbxAAShapes->setChecked(true);
  cbxAAText->setChecked(true);
  checks->addWidget(cbxAAShapes);
  checks->addWidget(cbxAAText);
  checks->addStretch();
  lower->addLayout(checks);
  grid->addLayout(lower, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK1 = new QPushButton(QStringLiteral("OK"), this);
  btnCancel1 = new QPushButton(QStringLiteral("Cancel"), this);
  // Enter in the name field presses OK, while in the notes it starts a new line.
  btnOK1->setDefault(true);
  buttons->addWidget(btnOK1);
  buttons->addWidget(btnCancel1);
  grid->addLayout(buttons, 3, 0, 1, 2);
  // OK goes through the name check instead of straight to accept(); Cancel needs no valid name.
  connect(btnOK1, &QPushButton::clicked, this, ui::guard("New", [this] { btnOK1Click(); }));
  connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
  resize(325, 295);
}

// Runs at each show, so a dialog the user has moved is centred again when reopened.
void TNewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the main window, or the screen without one.
  const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  const QRect around = main ? main->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
  // With neither a parent nor a screen the rectangle is invalid and the dialog stays put. Around a
  // 1000 x 800 window at 0,0 the centre is 499,399; a 325 x 295 dialog has its own at 162,147 and
  // moves to 337,252.
  if (around.isValid()) move(around.center() - rect().center());
}

// A refused name leaves the dialog open with its entries intact, so accept() is reached only with
// a valid one.
void TNewForm::btnOK1Click() {
  if (!IsValidFigureName(Name())) {
    ui::showError(QStringLiteral("Figure name is not valid"));
    edtName->setFocus();
    return;
  }
  accept();
}

QString TNewForm::Name() const { return edtName->text(); }
void TNewForm::SetName(const QString& name) { edtName->setText(name); }
QString TNewForm::Comments() const { return mmoComments->toPlainText(); }
void TNewForm::SetComments(const QString& text) { mmoComments->setPlainText(text); }
int TNewForm::FigureWidth() const { return edtWidth->value(); }
// The field clamps to its range: a figure 5000 wide shows as 3000, and FigureWidth() then returns
// 3000.
void TNewForm::SetFigureWidth(int width) { edtWidth->setValue(width); }
int TNewForm::FigureHeight() const { return edtHeight->value(); }
void TNewForm::SetFigureHeight(int height) { edtHeight->setValue(height); }
bool TNewForm::AntialiasShapes() const { return cbxAAShapes->isChecked(); }
void TNewForm::SetAntialiasShapes(bool on) { cbxAAShapes->setChecked(on); }
bool TNewForm::AntialiasText() const { return cbxAAText->isChecked(); }
void TNewForm::SetAntialiasText(bool on) { cbxAAText->setChecked(on); }

// --- Grid Size

TGridSizeForm::TGridSizeForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TGridSizeForm"));
  setWindowTitle(QStringLiteral("Grid Size"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* row = new QHBoxLayout(this);
  edtCellWidth = NewSizeField(QStringLiteral("edtCellWidth"), this);
  edtCellHeight = NewSizeField(QStringLiteral("edtCellHeight"), this);
  row->addWidget(NewSizeGroup(QStringLiteral("Grid Size"), QStringLiteral("Cell Width"), edtCellWidth,
                              QStringLiteral("Cell Height"), edtCellHeight, this));
  auto* buttons = new QVBoxLayout;
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnOK->setDefault(true);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addStretch();
  row->addLayout(buttons);
  // No check is needed before accepting, as the fields hold only sizes within their range.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(261, 92);
}

int TGridSizeForm::CellWidth() const { return edtCellWidth->value(); }
// Setting 0 leaves the field at 1, so a cell side read back is at least 1.
void TGridSizeForm::SetCellWidth(int width) { edtCellWidth->setValue(width); }
int TGridSizeForm::CellHeight() const { return edtCellHeight->value(); }
void TGridSizeForm::SetCellHeight(int height) { edtCellHeight->setValue(height); }

}  // namespace krv::fig
