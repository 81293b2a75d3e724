#include "builder/values_list.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "builder/expr_edit_dialog.h"
#include "builder/problem_edit_base.h"
#include "builder/variable_dialog.h"
#include "document/authoring_surface.h"
#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_rename.h"
#include "expr/variable.h"
#include "platform/exception_message.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {
namespace {

const char* const kValuesListGuard = "Algorithmic Values List";

QStringList TypeChoices() { return VarTypeListNames().mid(0, 4); }

QString ValueErrorText(const QString& message) {
  const QStringList lines = message.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (lines.size() <= 1) return message;
  return QStringLiteral("Error: ") + lines.at(1);
}

}  // namespace

TfrmVarListMgr::TfrmVarListMgr(QWidget* owner) : ui::TBaseForm(owner) {
  setObjectName(QStringLiteral("frmVarListMgr"));
  setWindowTitle(QStringLiteral("Algorithmic Values List"));
  resize(860, 480);

  actBack = new QAction(QStringLiteral("Back to Excercise Layout Area"), this);
  actAddVariable = new QAction(QStringLiteral("Add"), this);
  actAddVariable->setShortcut(QKeySequence(Qt::Key_Insert));
  actAddVariable->setStatusTip(QStringLiteral("Append a variable to the list"));
  actAddVariable->setToolTip(QStringLiteral("Add a new output variable"));
  actDuplicate = new QAction(QStringLiteral("Duplicate"), this);
  actDuplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
  actDuplicate->setToolTip(QStringLiteral("Duplicate selected output variable"));
  actVarDelete = new QAction(QStringLiteral("Delete"), this);
  actVarDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  actVarDelete->setStatusTip(QStringLiteral("Delete selected variable"));
  actVarDelete->setToolTip(QStringLiteral("Delete selected output variable"));
  actRegenerate = new QAction(QStringLiteral("Regenerate Algorithmic Values"), this);
  actUndo = new QAction(QStringLiteral("Undo Rename"), this);
  actUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  for (QAction* action : {actAddVariable, actDuplicate, actVarDelete, actUndo}) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }

  toolBar = new QToolBar;
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolBar->addAction(actBack);
  actBackSeparator = toolBar->addSeparator();
  toolBar->addAction(actAddVariable);
  toolBar->addAction(actDuplicate);
  toolBar->addSeparator();
  toolBar->addAction(actVarDelete);
  toolBar->addAction(actUndo);
  toolBar->addSeparator();
  toolBar->addAction(actRegenerate);

  gridVars = new ui::EditGrid;
  gridVars->setObjectName(QStringLiteral("gridVars"));
  QList<ui::GridColumn> columns{
      ui::GridColumn(QStringLiteral("#"), 30, ui::GridCellKind::ReadOnly),
      ui::GridColumn(QStringLiteral("Name"), 90),
      ui::GridColumn(QStringLiteral("Type"), 110, ui::GridCellKind::List, Qt::AlignLeft | Qt::AlignVCenter,
                     TypeChoices()),
      ui::GridColumn(QStringLiteral("Constraints"), 170, ui::GridCellKind::ReadOnly),
      ui::GridColumn(QStringLiteral("Format"), 80, ui::GridCellKind::Combo),
      ui::GridColumn(QStringLiteral("Link ID"), 70, ui::GridCellKind::Combo),
      ui::GridColumn(QStringLiteral("Current Value"), 110, ui::GridCellKind::ReadOnly),
      ui::GridColumn(QStringLiteral("MMA"), 30, ui::GridCellKind::ReadOnly),
      ui::GridColumn(QStringLiteral("Authoring Notes"), 140),
  };
  columns[colName].ellipsis = true;
  columns[colConstraints].ellipsis = true;
  columns[colNumber].bold = true;
  columns[colValue].bold = true;
  gridVars->SetColumns(columns);
  gridVars->setColumnHidden(colNumber, true);
  gridVars->setColumnHidden(colMMA, true);
  gridVars->setWordWrap(true);
  gridVars->SetEndEditCheck(
      [this](int row, int column, const QString& text) { return gridVarsEndCellEdit(row, column, text); });
  gridVars->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* menuSeparator = new QAction(this);
  menuSeparator->setSeparator(true);
  gridVars->addActions({actAddVariable, actDuplicate, menuSeparator, actVarDelete});
  gridVars->installEventFilter(this);
  gridVars->viewport()->installEventFilter(this);

  btnOK1 = new QPushButton(QStringLiteral("Close"));
  btnHelp1 = new QPushButton(QStringLiteral("&Help"));
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(btnOK1);
  bottom->addWidget(btnHelp1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(toolBar);
  layout->addWidget(gridVars, 1);
  layout->addLayout(bottom);

  connect(actBack, &QAction::triggered, this, ui::guard(kValuesListGuard, [this] {
            if (OnReturn) OnReturn(*this);
          }));
  connect(actAddVariable, &QAction::triggered, this, ui::guard(kValuesListGuard, [this] { actAddVariableExecute(); }));
  connect(actDuplicate, &QAction::triggered, this, ui::guard(kValuesListGuard, [this] { actDuplicateExecute(); }));
  connect(actVarDelete, &QAction::triggered, this, ui::guard(kValuesListGuard, [this] { actVarDeleteExecute(); }));
  connect(actUndo, &QAction::triggered, this, ui::guard(kValuesListGuard, [this] { actUndoExecute(); }));
  connect(actRegenerate, &QAction::triggered, this, ui::guard(kValuesListGuard, [this] { actRegenerateExecute(); }));
  connect(btnOK1, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp1, &QPushButton::clicked, this, ui::guard(kValuesListGuard, [this] { btnHelp1MouseUp(); }));
  connect(gridVars, &ui::EditGrid::ButtonClicked, this,
          ui::guard(kValuesListGuard, [this](int row, int column) { gridVarsButtonClick(row, column); }));
  connect(gridVars, &ui::EditGrid::RowInserted, this, ui::guard(kValuesListGuard, [this](int row) { gridVarsInsertRow(row); }));
  connect(gridVars, &ui::EditGrid::RowDeleted, this, ui::guard(kValuesListGuard, [this](int row) { gridVarsDeleteRow(row); }));
  connect(gridVars->model(), &QAbstractItemModel::dataChanged, this,
          ui::guard(kValuesListGuard, [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            if (loading_ || (!roles.isEmpty() && !roles.contains(Qt::EditRole))) return;
            for (int row = from.row(); row <= to.row(); ++row)
              for (int column = from.column(); column <= to.column(); ++column) gridVarsCellEdit(row, column);
          }));
  connect(gridVars->selectionModel(), &QItemSelectionModel::currentChanged, this,
          ui::guard(kValuesListGuard, [this] { ActionManager1Update(); }));
  ActionManager1Update();
}

TfrmVarListMgr::~TfrmVarListMgr() = default;

// ---- Loading ----

void TfrmVarListMgr::LoadVariables() {
  loading_ = true;
  variables_.clear();
  gridVars->ClearRows();
  if (problem_) {
    TKRVProblem::NamedObjectList list;
    problem_->ListVariables(list);
    for (const auto& entry : list)
      if (auto* variable = dynamic_cast<TKRVVariable*>(entry.second)) variables_.append(variable);
    std::stable_sort(variables_.begin(), variables_.end(), [](const TKRVVariable* a, const TKRVVariable* b) {
      return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
    });
    for (int row = 0; row < variables_.size(); ++row) {
      gridVars->InsertRow(row);
      FillRow(row);
    }
    FillLists();
  }
  loading_ = false;
  ActionManager1Update();
  gridVars->viewport()->update();
}

void TfrmVarListMgr::ReloadIfCountChanged() {
  if (!problem_) return;
  TKRVProblem::NamedObjectList list;
  problem_->ListVariables(list);
  if (static_cast<int>(list.size()) != variables_.size()) LoadVariables();
}

QString TfrmVarListMgr::CellValue(TKRVVariable& variable, int column) {
  try {
    switch (column) {
      case colName: return variable.Name();
      case colType: return VarTypeListNames().value(static_cast<int>(variable.VarType()));
      case colConstraints: return variable.GetConstraintsText();
      case colFormat: return variable.GetFormat();
      case colLinkId: return variable.Group();
      case colValue: return variable.GetFormattedText();
      case colMMA: return variable.IsMathKind() ? QStringLiteral("1") : QString();
      case colNotes: return variable.InstructorComments();
      default: return {};
    }
  } catch (const std::exception& error) {
    return ValueErrorText(ExceptionMessage(error));
  }
}

void TfrmVarListMgr::FillRow(int row) {
  TKRVVariable* variable = VariableAt(row);
  if (!variable) return;
  const bool wasLoading = loading_;
  loading_ = true;
  gridVars->SetCellText(row, colNumber, QString::number(row + 1));
  for (int column = colName; column <= colNotes; ++column) gridVars->SetCellText(row, column, CellValue(*variable, column));
  loading_ = wasLoading;
}

void TfrmVarListMgr::FillLists() {
  if (!problem_) return;
  QStringList formats;
  problem_->ListFormats(formats);
  QStringList groups;
  problem_->ListVariableGroups(groups);
  gridVars->SetListItems(colFormat, formats);
  gridVars->SetListItems(colLinkId, groups);
}

TKRVVariable* TfrmVarListMgr::VariableAt(int row) const { return row >= 0 && row < variables_.size() ? variables_[row] : nullptr; }

int TfrmVarListMgr::RowOf(const TKRVVariable* variable) const {
  return static_cast<int>(variables_.indexOf(const_cast<TKRVVariable*>(variable)));
}

void TfrmVarListMgr::SelectRow(int row) {
  if (row < 0) return;
  gridVars->SetCurrentCell(row, colName);
  gridVars->selectRow(row);
}

void TfrmVarListMgr::HideBackButton() {
  actBack->setVisible(false);
  actBackSeparator->setVisible(false);
}

int TfrmVarListMgr::ShowFor(TKRVProblem& problem, AuthoringSurface* surface) {
  if (problem_ != &problem) ForgetLastChange();
  SetProblem(&problem);
  SetEditor(surface);
  HideBackButton();
  LoadVariables();
  return ShowModal();
}

void TfrmVarListMgr::done(int result) {
  ui::TBaseForm::done(result);
  ui::guarded(kValuesListGuard, [this] {
    if (OnReturn) OnReturn(*this);
  });
}

// ---- Actions ----

void TfrmVarListMgr::ActionManager1Update() {
  actVarDelete->setEnabled(VariableAt(gridVars->CurrentRow()) != nullptr);
  actAddVariable->setEnabled(true);
  // The undo of a delete names what comes back; a name taken since leaves nothing to undo.
  const bool deleted = deleted_ != nullptr;
  actUndo->setText(deleted ? QStringLiteral("Undo Delete") : QStringLiteral("Undo Rename"));
  actUndo->setToolTip(deleted ? QStringLiteral("Bring the last deleted variable back as it was")
                              : QStringLiteral("Give the last renamed variable its old name back, everywhere it is used"));
  actUndo->setEnabled(problem_ && (deleted ? !problem_->FindObject(deleted_->Name())
                                           : !renamedTo_.isEmpty() && problem_->FindObject(renamedTo_)));
}

void TfrmVarListMgr::actAddVariableExecute() {
  if (!problem_) return;
  auto* variable = dynamic_cast<TKRVVariable*>(problem_->NewVariable());
  if (!variable) return;
  const QString name = variable->Name();
  bool saved = false;
  {
    TdlgVariableEdit dialog(this);
    dialog.LoadVariable(*variable);
    dialog.pages->setCurrentIndex(0);
    saved = dialog.ShowModal() == QDialog::Accepted;
  }
  if (saved) {
    variable->ResetValues();
    LoadVariables();
    SelectRow(RowOf(variable));
  } else {
    problem_->RemoveObjectControls(name);
  }
}

void TfrmVarListMgr::actDuplicateExecute() {
  if (!problem_ || !gridVars->EndEdit()) return;
  TKRVVariable* variable = VariableAt(gridVars->CurrentRow());
  if (!variable) return;
  auto* copy = dynamic_cast<TKRVVariable*>(problem_->CopyVariable(variable->Name()));
  LoadVariables();
  SelectRow(RowOf(copy));
}

void TfrmVarListMgr::actVarDeleteExecute() {
  if (!problem_ || !gridVars->EndEdit()) return;
  TKRVVariable* variable = VariableAt(gridVars->CurrentRow());
  if (!variable) return;
  const QString name = variable->Name();
  // The objects that use the variable would lose their values without a word.
  const QStringList users = UsersOf(*problem_, *variable);
  const QString uses = users.isEmpty() ? QString()
                                       : QStringLiteral("Variable %1 is used by %2.\n\n").arg(name, users.join(u", "));
  if (ui::confirm(uses + QStringLiteral("Are you sure you want to delete variable: %1 ?").arg(name),
                  ui::Buttons::OkCancel) != ui::Answer::Ok)
    return;
  DeleteVariable(*variable);
  LoadVariables();
}

// The variables that use `variable`, however indirectly: their values were made from its.
QList<TKRVVariable*> TfrmVarListMgr::VariablesUsing(TKRVVariable& variable) {
  QList<TKRVVariable*> using_{&variable};
  for (qsizetype i = 0; i < using_.size(); ++i) {
    for (const QString& name : UsersOf(*problem_, *using_[i])) {
      auto* user = dynamic_cast<TKRVVariable*>(problem_->FindObject(name));
      if (user && !using_.contains(user)) using_ << user;
    }
  }
  using_.removeFirst();
  return using_;
}

void TfrmVarListMgr::DeleteVariable(TKRVVariable& variable) {
  TKRVObjectManager& manager = problem_->ObjectManager();
  const QList<TKRVVariable*> users = VariablesUsing(variable);
  ForgetLastChange();
  deleted_ = CreateObjectOfKind(ObjectKind::Variable);
  deleted_->Assign(variable);
  deleted_->SetName(variable.Name());
  for (int i = 0; i + 1 < manager.ObjectCount(); ++i) {
    if (manager.Objects(i) == &variable) deletedBefore_ = manager.Objects(i + 1)->Name();
  }
  manager.DeleteObjectLeavingMarks(variable.Name());
  // None of them shows a value made from the variable that is gone.
  for (TKRVVariable* user : users) {
    user->ResetValues();
    FillRow(RowOf(user));
  }
  ActionManager1Update();
}

void TfrmVarListMgr::ForgetLastChange() {
  renamedFrom_.clear();
  renamedTo_.clear();
  deleted_.reset();
  deletedBefore_.clear();
}

void TfrmVarListMgr::actUndoExecute() {
  if (!problem_ || !gridVars->EndEdit()) return;
  if (deleted_) {
    TKRVObjectManager& manager = problem_->ObjectManager();
    if (manager.FindObject(deleted_->Name())) return;
    TKRVNamedObject* back = manager.NewObject(ObjectKind::Variable, deleted_->Name(), manager.FindObject(deletedBefore_));
    back->Assign(*deleted_);
    if (auto* variable = dynamic_cast<TKRVVariable*>(back)) {
      for (TKRVVariable* user : VariablesUsing(*variable)) user->ResetValues();
    }
    ForgetLastChange();
    LoadVariables();
    SelectRow(RowOf(dynamic_cast<TKRVVariable*>(back)));
    ActionManager1Update();
    return;
  }
  TKRVNamedObject* variable = problem_->FindObject(renamedTo_);
  if (!variable) return;
  // The rename's own way back: what refers to the variable follows again.
  variable->SetName(renamedFrom_);
  renamedTo_.clear();
  renamedFrom_.clear();
  LoadVariables();
  SelectRow(RowOf(dynamic_cast<TKRVVariable*>(variable)));
}

void TfrmVarListMgr::actRegenerateExecute() {
  if (!problem_) return;
  problem_->ObjectManager().GenerateValues();
  LoadVariables();
}

void TfrmVarListMgr::btnHelp1MouseUp() {
  if (surface_) surface_->ShowHelpTopic(QStringLiteral("varlist"));
}

// ---- The grid ----

void TfrmVarListMgr::gridVarsButtonClick(int row, int column) {
  TKRVVariable* variable = VariableAt(row);
  if (!variable) return;
  if (variable->IsMathKind() && column != colFormat && column != colLinkId) {
    TFormProblemEditBase::ShowNotAvailable();
  } else if ((column == colName || column == colConstraints) && gridVars->EndEdit()) {
    bool saved = false;
    {
      TdlgVariableEdit dialog(this);
      dialog.SetEditor(surface_);
      dialog.LoadVariable(*variable);
      dialog.pages->setCurrentIndex(0);
      saved = dialog.ShowModal() == QDialog::Accepted;
    }
    if (saved && RowOf(variable) >= 0) {
      variable->ResetValues();
      FillRow(RowOf(variable));
      PostGridRow(*gridVars);
    }
  }
  ReloadIfCountChanged();
}

bool TfrmVarListMgr::gridVarsEndCellEdit(int row, int column, const QString& text) {
  if (column != colName) return true;
  if (text.trimmed().isEmpty()) {
    ui::showError(QStringLiteral("Item must have a name."));
    return false;
  }
  TKRVVariable* variable = VariableAt(row);
  if (!variable) return true;  // the insert row: its new variable takes the name
  try {
    const QString before = variable->Name();
    variable->SetName(text);
    if (variable->Name() != before) {
      ForgetLastChange();
      renamedFrom_ = before;
      renamedTo_ = variable->Name();
      ActionManager1Update();
    }
    return true;
  } catch (const std::exception& error) {
    ui::showError(ExceptionMessage(error));
    return false;
  }
}

void TfrmVarListMgr::gridVarsCellEdit(int row, int column) {
  TKRVVariable* variable = VariableAt(row);
  if (!variable) return;
  const QString text = gridVars->CellText(row, column);
  switch (column) {
    case colName:
      if (variable->Name() != text) {
        try {
          variable->SetName(text);
        } catch (const std::exception& error) {
          ui::showError(ExceptionMessage(error));
        }
      }
      // References to the old name in other rows' constraints follow the rename.
      for (int other = 0; other < variables_.size(); ++other) FillRow(other);
      break;
    case colType: {
      if (variable->IsMathKind()) {
        // A math-server variable keeps its type: the list would turn it into another kind.
        TFormProblemEditBase::ShowNotAvailable();
        break;
      }
      const int type = static_cast<int>(TypeChoices().indexOf(text));
      if (type >= 0 && type != static_cast<int>(variable->VarType()))
        variable->SetVarType(static_cast<TKRVVarType>(type));
      break;
    }
    case colFormat: variable->SetFormat(text); break;
    case colLinkId: variable->SetGroup(text); break;
    case colNotes: variable->SetInstructorComments(text); break;
    default: return;
  }
  FillRow(row);
  FillLists();
}

void TfrmVarListMgr::gridVarsInsertRow(int row) {
  if (loading_ || !problem_) return;
  auto* variable = dynamic_cast<TKRVVariable*>(problem_->NewVariable());
  if (!variable) return;
  variables_.insert(std::clamp<qsizetype>(row, 0, variables_.size()), variable);
  FillRow(row);
  ActionManager1Update();
}

void TfrmVarListMgr::gridVarsDeleteRow(int row) {
  if (loading_ || !problem_) return;
  TKRVVariable* variable = VariableAt(row);
  if (!variable) return;
  variables_.removeAt(row);
  DeleteVariable(*variable);
  ActionManager1Update();
}

bool TfrmVarListMgr::gridVarsKeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  const int row = gridVars->CurrentRow();
  const int column = gridVars->CurrentColumn();
  // The last row is posted at once: Enter also presses the list's default button, Close.
  if (row == gridVars->RowCount() - 1 || gridVars->IsInsertRow(row)) PostGridRow(*gridVars);
  if (column == colConstraints) {
    gridVarsButtonClick(row, column);
    return true;
  }
  const bool listColumn = column == colType || ((column == colFormat || column == colLinkId) && !gridVars->IsEditing());
  if (!listColumn || gridVars->dropDownOpen()) return false;
  TKRVVariable* variable = VariableAt(row);
  if (column == colType && variable && variable->IsMathKind()) {
    TFormProblemEditBase::ShowNotAvailable();
    return true;
  }
  gridVars->StartEdit();
  return true;
}

bool TfrmVarListMgr::eventFilter(QObject* watched, QEvent* event) {
  if (watched == gridVars && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    return ui::guardedOr(kValuesListGuard, false, [&] { return gridVarsKeyDown(key); });
  }
  if (watched == gridVars->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const QModelIndex index = gridVars->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (index.isValid() && VariableAt(index.row()) && (index.column() == colName || index.column() == colConstraints)) {
      ui::guarded(kValuesListGuard, [&] { gridVarsButtonClick(index.row(), index.column()); });
      return true;
    }
  }
  return ui::TBaseForm::eventFilter(watched, event);
}

}  // namespace krv
