/*
 * Edits one algorithmic value in a two-page dialog: name, type, constraint rows, number format,
 * prime rules and options. ReadVariableSettings supplies the values that LoadVariable puts into
 * the controls; Settings() gathers them again, and btnOK1Click checks that copy before writing it
 * back, so the dialog itself changes nothing in the variable until OK succeeds. LoadVariable has
 * to run before SetEditor, which takes the edited variable's name from it. The two free functions
 * at the end run the dialog, one for a variable that is dropped on cancel, the other also for an
 * existing one that cancel leaves as it was.
 */
#include "builder/variable_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "builder/dialog_buttons.h"
#include "builder/dialog_parts.h"
#include "document/authoring_surface.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/expression_field.h"
#include "platform/ui/presenter.h"

namespace krv {
namespace {

// The position in this list is the type number: BuildConstraintsPage uses it as the button id, and
// Settings() returns that id as the type. Reordering the captions would therefore change what each
// choice means.
const QStringList& TypeCaptions() {
  static const QStringList captions{
      QStringLiteral("Integer (3, -4, 0)"),
      QStringLiteral("Decimal  (1.2, 3.00, 1,472.67)"),
      QStringLiteral("Text or symbol (\"solid\", math symbols such as \"&&INF\"; etc.)"),
      QStringLiteral("Algebraic or Numeric Expression (3/4,  1+2,  3x+2,  sin(pi/4), etc.)"),
  };
  return captions;
}

// The heading goes in as markup and must not carry stray HTML characters, while the text is
// escaped, so quotes such as those around "=" show literally.
QLabel* HeadingLabel(const QString& heading, const QString& text) {
  auto* label = new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(heading, text.toHtmlEscaped()));
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TdlgVariableEdit::TdlgVariableEdit(QWidget* owner) : ui::TBaseForm(owner) {
  setObjectName(QStringLiteral("dlgVariableEdit"));
  setWindowTitle(QStringLiteral("Edit Algorithmic Value"));
  resize(485, 597);

  // Both pages and the button row must exist before the connections below, because the build
  // methods create the widgets that are connected.
  pages = new QTabWidget;
  tabConstraints = BuildConstraintsPage();
  tabOptions = BuildOptionsPage();
  pages->addTab(tabConstraints, QStringLiteral("Constrain&ts"));
  pages->addTab(tabOptions, QStringLiteral("&Options"));

  QHBoxLayout* buttons = NewOkCancelHelpRow(*this, QStringLiteral("&OK"), btnOK1, btnCancel, btnHelp1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(pages);
  layout->addLayout(buttons);

  SetupWizard(*pages, *btnOK1, [this] { btnOK1Click(); });
  connect(btnHelp1, &QPushButton::clicked, this, ui::guard("Variable dialog", [this] { btnHelp1MouseUp(); }));
  // idClicked fires for user clicks and not for setChecked, so LoadVariable has to call
  // radTypeChange itself after selecting a button.
  connect(radType, &QButtonGroup::idClicked, this, ui::guard("Variable dialog", [this](int) { radTypeChange(); }));
  connect(edtName, &QLineEdit::textChanged, this, ui::guard("Variable dialog", [this] { edtNameChange(); }));
  connect(edtEmptExpr, &QLineEdit::textChanged, this, ui::guard("Variable dialog", [this] { edtNameChange(); }));
  // A false result refuses the typed text; the handler has by then shown the reason.
  gridConstr->SetEndEditCheck([this](int row, int column, const QString& text) {
    return gridConstrEndCellEdit(row, column, text);
  });
  connect(gridConstr, &ui::EditGrid::RowInserted, this,
          ui::guard("Variable dialog", [this](int row) { gridConstrInsertRow(row); }));
  connect(gridConstr, &ui::EditGrid::KeyReleased, this,
          ui::guard("Variable dialog", [this](int key) { gridConstrKeyUp(key); }));
  connect(gridConstr, &ui::EditGrid::PictureClicked, this,
          ui::guard("Variable dialog", [this](int row, int column) { gridConstrClickCell(row, column); }));
  pages->setCurrentIndex(0);
  ApplyEnabling();
}

TdlgVariableEdit::~TdlgVariableEdit() = default;

QWidget* TdlgVariableEdit::BuildConstraintsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  edtName = new QLineEdit;
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Algorithmic Value Name:")));
  nameRow->addWidget(edtName, 1);
  layout->addLayout(nameRow);

  layout->addWidget(HeadingLabel(QStringLiteral("Select Type of Algorithmic Value"),
                                 QStringLiteral("Select the type of algorithmic value you wish to create.")));
  radType = new QButtonGroup(page);
  auto* types = new QVBoxLayout;
  types->setContentsMargins(0, 0, 0, 0);
  types->setSpacing(1);
  for (int index = 0; index < TypeCaptions().size(); ++index) {
    auto* radio = new QRadioButton(TypeCaptions()[index]);
    // The explicit id keeps button and type number equal: "Decimal" gets 1, which ApplyEnabling
    // counts as a number. Without it Qt would assign negative ids.
    radType->addButton(radio, index);
    types->addWidget(radio);
  }
  // Gives the group a checked button before a variable is loaded; otherwise checkedId() would be
  // -1.
  radType->button(0)->setChecked(true);
  layout->addLayout(types);

  layout->addWidget(HeadingLabel(
      QStringLiteral("List Values or Set Up Constraints"),
      QStringLiteral("To define a constraint, select a relational operator and enter a constraint value, using multiple "
                     "rows for multiple values.  Use  \"=\" to create a list of values, one value in each row.  Use the "
                     "right-click menu to enter functions, symbols or other algorithmic values.")));
  gridConstr = new ui::EditGrid;
  gridConstr->setObjectName(QStringLiteral("gridConstr"));
  ui::GridColumn op{QStringLiteral("Relational Operator"), 98, ui::GridCellKind::List, Qt::AlignCenter,
                    ConstraintOperators()};
  ui::GridColumn value{QStringLiteral("Constraint Value (One constraint per row. Use quotes around text.) "), 320};
  ui::GridColumn mark{QString(), 23, ui::GridCellKind::Picture, Qt::AlignCenter};
  // The order must agree with colOperator, colValue and colDelete, by which the other methods
  // address the cells.
  gridConstr->SetColumns({op, value, mark});
  layout->addWidget(gridConstr, 1);

  grpFormat = new QGroupBox(QStringLiteral("Format"));
  spnFormatPrec = new QSpinBox;
  // The spin box clamps what it is given: a stored 15 would show as 12, and OK would then write
  // 12.
  spnFormatPrec->setRange(0, 12);
  chbFormatZeros = new QCheckBox(QStringLiteral("Show trailing zeros"));
  chbFormatComma = new QCheckBox(QStringLiteral("Use commas or spaces between periods"));
  auto* format = new QGridLayout(grpFormat);
  format->setContentsMargins(6, 2, 6, 4);
  format->setVerticalSpacing(2);
  format->addWidget(new QLabel(QStringLiteral("Number of decimal places:")), 0, 0);
  format->addWidget(spnFormatPrec, 0, 1);
  format->addWidget(chbFormatZeros, 0, 2);
  format->addWidget(chbFormatComma, 1, 0, 1, 3);
  format->setColumnStretch(3, 1);

  grpPrime = new QGroupBox(QStringLiteral("Prime Number Constraint"));
  chbPrime = new QCheckBox(QStringLiteral("Final value must be a prime number"));
  edtRelativePrime = new QLineEdit;
  // The limit also applies to setText, so a longer stored text is cut to 255 characters on
  // loading.
  edtRelativePrime->setMaxLength(255);
  auto* prime = new QGridLayout(grpPrime);
  prime->setContentsMargins(6, 2, 6, 4);
  prime->setVerticalSpacing(2);
  prime->addWidget(chbPrime, 0, 0, 1, 2);
  prime->addWidget(new QLabel(QStringLiteral("Must be relatively prime to:")), 1, 0);
  prime->addWidget(edtRelativePrime, 1, 1);

  layout->addWidget(grpFormat);
  layout->addWidget(grpPrime);
  return page;
}

QWidget* TdlgVariableEdit::BuildOptionsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(6, 6, 6, 6);

  lblVariable = new QLabel;
  QFont bold = lblVariable->font();
  bold.setBold(true);
  lblVariable->setFont(bold);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Algorithmic Value Name:")));
  nameRow->addWidget(lblVariable, 1);
  layout->addLayout(nameRow);

  cbxGroupId = new QComboBox;
  // Being editable, the box accepts a group that is not in the list; Settings() takes the text,
  // not the selected index.
  cbxGroupId->setEditable(true);
  auto* groupRow = new QHBoxLayout;
  groupRow->addWidget(new QLabel(QStringLiteral("Associate with Linked Group Number:")));
  groupRow->addWidget(cbxGroupId, 1);
  layout->addLayout(groupRow);

  edtEmptExpr = new QLineEdit;
  auto* emptyRow = new QHBoxLayout;
  emptyRow->addWidget(new QLabel(QStringLiteral("Don't display when value equals:")));
  emptyRow->addWidget(edtEmptExpr, 1);
  layout->addLayout(emptyRow);
  layout->addWidget(new QLabel(QStringLiteral("(This does not restrict variable's value)")));

  layout->addSpacing(8);
  layout->addWidget(new QLabel(QStringLiteral("Authoring notes (optional)")));
  memComments = new QPlainTextEdit;
  layout->addWidget(memComments, 1);

  chbCommon = new QCheckBox(QStringLiteral("Common Variable (used for Guided Solutions)"));
  // Hidden from the user, yet still loaded and read back, so the flag survives an edit unchanged.
  chbCommon->setVisible(false);
  layout->addWidget(chbCommon);
  return page;
}

// Keeps a pointer to the variable, which must therefore outlive the dialog's use of it. May be
// called again: rows and groups are cleared before they are refilled.
void TdlgVariableEdit::LoadVariable(TKRVVariable& variable) {
  variable_ = &variable;
  const VariableSettings settings = ReadVariableSettings(variable);
  edtName->setText(settings.name);
  spnFormatPrec->setValue(settings.format.places);
  chbFormatZeros->setChecked(settings.format.zeros);
  chbFormatComma->setChecked(settings.format.grouping);
  memComments->setPlainText(settings.notes);
  // A type without a button, that is outside 0 to 3, leaves the current selection in place, and OK
  // would then save that selection as the type.
  if (QAbstractButton* radio = radType->button(settings.type)) radio->setChecked(true);
  lblVariable->setText(settings.name);
  chbCommon->setChecked(settings.common);
  edtEmptExpr->setText(settings.emptyExpr);

  QStringList groups;
  if (TKRVProblem* problem = variable.Problem()) problem->ListVariableGroups(groups);
  cbxGroupId->clear();
  cbxGroupId->addItems(groups);
  // Has to follow addItems, since filling an empty combo box selects its first entry and would
  // overwrite the text.
  cbxGroupId->setEditText(settings.group);

  radTypeChange();
  LoadConstraints();
  ApplyEnabling();
  pages->setCurrentIndex(0);
}

// Replaces the grid rows with the variable's stored ones; without a variable the grid just ends up
// empty.
void TdlgVariableEdit::LoadConstraints() {
  gridConstr->ClearRows();
  if (!variable_) return;
  const VariableSettings settings = ReadVariableSettings(*variable_);
  {
    // Loaded rows carry their own operators; only typed rows take the one above.
    const QSignalBlocker blocker(gridConstr);
    for (const ConstraintRow& entry : settings.rows) SetRow(gridConstr->InsertRow(gridConstr->RowCount()), entry);
  }
  edtRelativePrime->setText(settings.relativePrime);
  chbPrime->setChecked(settings.prime);
}

// Sets the delete mark too, because gridConstrInsertRow, which marks typed rows, does not run
// while LoadConstraints blocks the grid's signals.
void TdlgVariableEdit::SetRow(int row, const ConstraintRow& entry) {
  gridConstr->SetCellText(row, colOperator, entry.op);
  gridConstr->SetCellText(row, colValue, entry.value);
  gridConstr->SetCellPicture(row, colDelete, GridDeleteMark());
}

// With a null surface the fields keep their present profile and menu, and the help button does
// nothing.
void TdlgVariableEdit::SetEditor(AuthoringSurface* surface) {
  surface_ = surface;
  if (!surface) return;
  ui::ExpressionFieldProfile profile;
  profile.dialog = ui::ExpressionFieldProfile::Dialog::Variable;
  if (variable_) profile.editedVariable = variable_->Name();
  for (ui::ExpressionField* field :
       {static_cast<ui::ExpressionField*>(gridConstr), static_cast<ui::ExpressionField*>(&ui::LineExpressionField::of(*edtRelativePrime))}) {
    field->setProfile(profile);
    field->setExpressionMenu(SurfaceExpressionMenu(surface));
  }
}

// Reads the controls without touching the variable, so the result can be rejected at no cost.
// Boxes disabled for the current type are read as well: a prime check set for an integer is still
// returned after switching to text.
VariableSettings TdlgVariableEdit::Settings() const {
  VariableSettings settings;
  settings.name = edtName->text();
  // checkedId() is -1 when no button is checked; that counts as type 0.
  settings.type = std::max(0, radType->checkedId());
  for (int row = 0; row < gridConstr->RowCount(); ++row)
    settings.rows.append({gridConstr->CellText(row, colOperator), gridConstr->CellText(row, colValue)});
  settings.prime = chbPrime->isChecked();
  settings.relativePrime = edtRelativePrime->text();
  settings.format = {spnFormatPrec->value(), chbFormatZeros->isChecked(), chbFormatComma->isChecked()};
  settings.group = cbxGroupId->currentText();
  settings.emptyExpr = edtEmptExpr->text();
  settings.notes = memComments->toPlainText();
  settings.common = chbCommon->isChecked();
  return settings;
}

void TdlgVariableEdit::btnOK1Click() {
  // An open cell edit must end before the rows are read; if it cannot, the dialog stays open.
  if (!variable_ || !gridConstr->EndEdit()) return;
  const VariableSettings settings = Settings();
  if (const auto error = CheckVariableSettings(*variable_, settings)) {
    // A row of 0 or more points at the offending constraint. Its page is brought forward first so
    // that the cell can be seen and take the focus; other errors show just the message.
    if (error->row >= 0) {
      pages->setCurrentWidget(tabConstraints);
      gridConstr->SetCurrentCell(error->row, colValue);
      gridConstr->setFocus();
    }
    ui::showError(error->message);
    return;
  }
  WriteVariableSettings(*variable_, settings);
  done(QDialog::Accepted);
}

// Format and prime rules apply to types 0 and 1, integer and decimal. Disabling keeps the boxes'
// contents, so switching back restores them.
void TdlgVariableEdit::ApplyEnabling() {
  const int type = radType->checkedId();
  const bool number = type == 0 || type == 1;
  grpFormat->setEnabled(number);
  grpPrime->setEnabled(number);
}

void TdlgVariableEdit::radTypeChange() {
  ApplyEnabling();
  gridConstr->SetListItems(colOperator, ConstraintOperatorsForType(std::max(0, radType->checkedId())));
}

void TdlgVariableEdit::edtNameChange() { lblVariable->setText(edtName->text()); }

// Accepts operator cells unseen and tests values in two steps, references first and then parsing.
// The parsed result is discarded; what matters is whether an exception is thrown. Without a
// variable the reference test is skipped and parsing gets no problem.
bool TdlgVariableEdit::gridConstrEndCellEdit(int, int column, const QString& text) {
  if (column != colValue) return true;
  try {
    if (variable_) {
      // A reported problem is thrown so that both kinds of failure take the same path: message
      // shown, edit refused.
      const QString problem = ReferenceProblemIn(*variable_, text);
      if (!problem.isEmpty()) throw KrvError(problem);
    }
    ParseConstraintValue(variable_ ? variable_->Problem() : nullptr, text);
    return true;
  } catch (const std::exception& error) {
    ui::showError(ExceptionMessage(error));
    return false;
  }
}

// A new row repeats the operator above it, which suits lists of values: below a row with "=" the
// next one starts with "=" too. The first row, or one below an empty operator, gets the first
// entry of ConstraintOperators().
void TdlgVariableEdit::gridConstrInsertRow(int row) {
  const QString op = row > 0 ? gridConstr->CellText(row - 1, colOperator) : ConstraintOperators().front();
  gridConstr->SetCellText(row, colOperator, op.isEmpty() ? ConstraintOperators().front() : op);
  gridConstr->SetCellPicture(row, colDelete, GridDeleteMark());
}

void TdlgVariableEdit::gridConstrKeyUp(int key) { GridInsertDeleteKey(*gridConstr, key, colValue); }

void TdlgVariableEdit::gridConstrClickCell(int row, int column) {
  // Tested before asking, so a click beyond the last row never brings up the question.
  if (column != colDelete || row >= gridConstr->RowCount()) return;
  if (ui::confirm(QStringLiteral("Are you sure you want to delete this item?")) == ui::Answer::Yes)
    gridConstr->DeleteRow(row);
}

void TdlgVariableEdit::btnHelp1MouseUp() {
  if (surface_) surface_->ShowHelpTopic(QStringLiteral("varedit"));
}

void TdlgVariableEdit::showEvent(QShowEvent* event) {
  ui::TBaseForm::showEvent(event);
  ui::guarded("Variable dialog", [this] { CentreOnOwner(); });
}

void TdlgVariableEdit::CentreOnOwner() {
  QWidget* owner = parentWidget();
  if (!owner) return;
  // The top-level window is used because its geometry is in screen coordinates, as move() needs
  // here; a child's would be relative to its parent. A 1000 by 800 window at (100, 100) has its
  // centre at (599, 499), so a 485 by 597 dialog moves to (357, 201).
  const QRect frame = owner->window()->geometry();
  move(frame.center() - QPoint(width() / 2, height() / 2));
}

// Creates the variable when the caller passes null. On success the reference holds the edited
// variable; on cancel it is null and the object's name goes to RemoveObjectControls, whether the
// variable was created here or passed in.
bool EditAlgorithmicValue(TKRVProblem& problem, TKRVVariable*& variable, AuthoringSurface* surface) {
  if (!variable) variable = dynamic_cast<TKRVVariable*>(problem.NewVariable());
  if (!variable) throw KrvError("The algorithmic value could not be created.");
  // Copied now because the removal after a cancel works by name, when the pointer has already been
  // cleared.
  const QString name = variable->Name();
  bool saved = false;
  {
    // The inner block destroys the dialog, which holds a pointer to the variable, before the
    // removal below.
    TdlgVariableEdit dialog(surface ? surface->DialogOwner() : nullptr);
    dialog.LoadVariable(*variable);
    dialog.SetEditor(surface);
    dialog.SetWizardMode(true);
    dialog.pages->setCurrentIndex(0);
    saved = dialog.ShowModal() == QDialog::Accepted;
  }
  if (saved) return true;
  variable = nullptr;
  problem.RemoveObjectControls(name);
  return false;
}

// Returns true only if the user accepted. An object that is not an editable variable gives false
// without a dialog, which the caller cannot tell from a cancel.
bool EditVariableObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  if (!existingOrNull) {
    TKRVVariable* variable = nullptr;
    return EditAlgorithmicValue(problem, variable, surface);
  }
  // A math-server variable has no type button here: the dialog would turn it into an integer.
  auto* variable = dynamic_cast<TKRVVariable*>(existingOrNull);
  if (!variable || variable->IsMathKind()) return false;
  TdlgVariableEdit dialog(surface ? surface->DialogOwner() : nullptr);
  dialog.LoadVariable(*variable);
  dialog.SetEditor(surface);
  return dialog.ShowModal() == QDialog::Accepted;
}

}  // namespace krv
