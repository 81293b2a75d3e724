/*
 * Edits one formula of an exercise in a modal dialog, graphically or, when its markup cannot be
 * parsed, as plain text. LoadFormula has to run before the dialog is shown: it keeps a pointer to
 * the formula and fills the pages. Menu choices, typed values and undo change the editor's own
 * content; the formula itself is written in btnOK1Click, after the markup has been read back
 * successfully. EditFormula and EditFormulaObject create the dialog, load it and turn its result
 * into true or false, and EditFormula also removes the formula when the user cancels.
 */
#include "builder/formula_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>

#include "builder/dialog_buttons.h"
#include "builder/formula_menu_grid.h"
#include "builder/matrix_size_dialog.h"
#include "builder/variable_dialog.h"
#include "document/authoring_surface.h"
#include "document/problem.h"
#include "equation/formula_editor.h"
#include "equation/formula_object.h"
#include "equation/formula_scroll_box.h"
#include "expr/variable.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {
namespace {

const char* const kFormulaDialogGuard = "Equation Editor";

// The editor's formula font: Times New Roman (Liberation Serif here), 19 pixels high.
CanvasFont EditorFont() {
  CanvasFont font = DefaultFormulaFont();
  font.spec.face = QStringLiteral("Times New Roman");
  font.spec.pointSize = 14;  // 14 points are 19 pixels at 96 pixels per inch
  return font;
}

}  // namespace

TdlgFormulaEdit::TdlgFormulaEdit(QWidget* owner) : ui::TBaseForm(owner) {
  setObjectName(QStringLiteral("dlgFormulaEdit"));
  setWindowTitle(QStringLiteral("Equation Editor"));
  resize(641, 548);

  lblName = new QLabel;
  QFont bold = lblName->font();
  bold.setBold(true);
  lblName->setFont(bold);
  memComments = new QPlainTextEdit;
  memComments->setFixedHeight(48);
  chbInterpretFunctions =
      new QCheckBox(QStringLiteral("Use Math style (e, i, and math functions convert to special notation)"));
  chbInterpretFunctions->setChecked(true);
  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("Name:")), 0, 0);
  top->addWidget(lblName, 0, 1);
  top->addWidget(new QLabel(QStringLiteral("Authoring\nnotes\n(optional)")), 1, 0);
  top->addWidget(memComments, 1, 1);
  top->addWidget(chbInterpretFunctions, 2, 0, 1, 2);
  top->setColumnStretch(1, 1);

  pageMain = new QTabWidget;
  // Besides the page this creates btnUndo, btnClearAll, btnCreateValue and edtFormula, so it must
  // run before the connections below use them.
  tabFormula = BuildFormulaPage();
  tabText = new QWidget;
  memText = new QPlainTextEdit;
  auto* textLayout = new QVBoxLayout(tabText);
  textLayout->addWidget(memText);
  pageMain->addTab(tabFormula, QStringLiteral("Formula"));
  pageMain->addTab(tabText, QStringLiteral("Text"));

  QHBoxLayout* buttons = NewOkCancelHelpRow(*this, QStringLiteral("OK"), btnOK1, btnCancel, btnHelp1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(pageMain, 1);
  layout->addLayout(buttons);

  // The signals are connected after the pages are in place, so adding the first tab, which already
  // emits currentChanged, does not reach pageMainChanged with shownPage_ still unset.
  connect(btnOK1, &QPushButton::clicked, this, ui::guard(kFormulaDialogGuard, [this] { btnOK1Click(); }));
  connect(btnHelp1, &QPushButton::clicked, this, ui::guard(kFormulaDialogGuard, [this] { btnHelp1Click(); }));
  connect(btnUndo, &QPushButton::clicked, this, ui::guard(kFormulaDialogGuard, [this] { btnUndoClick(); }));
  connect(btnClearAll, &QPushButton::clicked, this, ui::guard(kFormulaDialogGuard, [this] { btnClearAllClick(); }));
  connect(btnCreateValue, &QToolButton::clicked, this, ui::guard(kFormulaDialogGuard, [this] { NewVariableClick(); }));
  connect(edtFormula, &TQXEqEditor::OnUndoChanged, this, ui::guard(kFormulaDialogGuard, [this] { edtFormulaUndoChanged(); }));
  // `clicked` is emitted for the user's clicks and not for setChecked, so LoadFormula has to pass
  // the setting to the document itself.
  connect(chbInterpretFunctions, &QCheckBox::clicked, this,
          ui::guard(kFormulaDialogGuard, [this] { chbInterpretFunctionsClick(); }));
  connect(pageMain, &QTabWidget::currentChanged, this, ui::guard(kFormulaDialogGuard, [this](int index) { pageMainChanged(index); }));
  pageMain->setCurrentWidget(tabFormula);
}

TdlgFormulaEdit::~TdlgFormulaEdit() = default;

QWidget* TdlgFormulaEdit::BuildFormulaPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);

  btnUndo = new QPushButton(QStringLiteral("Undo"));
  btnUndo->setEnabled(false);
  btnClearAll = new QPushButton(QStringLiteral("Clear All"));
  btnCreateValue = new QToolButton;
  btnCreateValue->setText(QStringLiteral("Create Algorithmic Value"));
  btnCreateValue->setToolTip(QStringLiteral("Insert Algorithmic Value"));
  btnCreateValue->setAutoRaise(true);
  auto* tools = new QHBoxLayout;
  tools->addWidget(btnUndo);
  tools->addWidget(btnClearAll);
  tools->addWidget(btnCreateValue);
  tools->addStretch();
  layout->addLayout(tools);

  auto* upper = new QHBoxLayout;
  auto* lower = new QHBoxLayout;
  for (QHBoxLayout* bar : {upper, lower}) bar->setSpacing(1);
  // Each pass appends to menuButtons_, menus_ and grids_, so a position in these lists equals the
  // value of the button's FormulaMenu as long as the table follows the enumeration.
  for (const FormulaMenuButton& button : FormulaMenuButtons()) BuildMenu(button, button.upper ? *upper : *lower);
  upper->addStretch();
  lower->addStretch();
  layout->addLayout(upper);
  layout->addLayout(lower);

  edtFormula = new TQXEqEditor;
  edtFormula->setObjectName(QStringLiteral("edtFormula"));
  TQXEqDocument& document = edtFormula->EqDocument();
  document.SetAuthoring(true);
  document.SetUseSymbolFont(false);
  document.SetUnMatchedParenColor(0x0000FF);  // red, as 0x00BBGGRR
  edtFormula->SetFormulaFont(EditorFont());
  edtFormula->SetHighlightColor(palette().color(QPalette::Highlight));
  QPalette white = edtFormula->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::Base, Qt::white);
  edtFormula->setPalette(white);
  edtFormula->setAutoFillBackground(true);
  scrEditor = new FormulaScrollBox(edtFormula);
  scrEditor->setPalette(white);
  layout->addWidget(scrEditor, 1);
  return page;
}

void TdlgFormulaEdit::BuildMenu(const FormulaMenuButton& button, QLayout& bar) {
  auto* tool = new QToolButton;
  tool->setToolTip(QString::fromUtf8(button.hint));
  tool->setPopupMode(QToolButton::InstantPopup);
  tool->setAutoRaise(true);
  tool->setFixedSize(36, 26);
  auto* menu = new QMenu(tool);
  // Stays null for the Values menu but is appended all the same, which keeps the three lists in
  // step.
  FormulaMenuGrid* grid = nullptr;
  if (button.menu == FormulaMenu::Values) {
    tool->setText(QStringLiteral("~"));
    // The list of variables can change while the dialog is open, so this menu is refilled each
    // time it is about to open.
    connect(menu, &QMenu::aboutToShow, this, ui::guard(kFormulaDialogGuard, [this] { popVarsPopup(); }));
  } else {
    const QList<const FormulaMenuItem*> items = FormulaMenuItemsOf(button.menu);
    grid = new FormulaMenuGrid(items);
    grid->OnChoose = [this, menu](const FormulaMenuItem& item) {
      // The popup closes first because a table or matrix item opens a dialog of its own. The item
      // stays valid, as it lives in the static table.
      menu->close();
      RunItem(item);
    };
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(grid);
    menu->addAction(action);
    if (!items.isEmpty()) tool->setIcon(FormulaMenuIcon(*items.front()));
  }
  tool->setMenu(menu);
  bar.addWidget(tool);
  menuButtons_.append(tool);
  menus_.append(menu);
  grids_.append(grid);
}

// The enumerator serves as the index; value() gives null instead of failing when the index is out
// of range.
QToolButton* TdlgFormulaEdit::MenuButton(FormulaMenu menu) const { return menuButtons_.value(static_cast<int>(menu)); }
QMenu* TdlgFormulaEdit::Menu(FormulaMenu menu) const { return menus_.value(static_cast<int>(menu)); }
FormulaMenuGrid* TdlgFormulaEdit::MenuGrid(FormulaMenu menu) const { return grids_.value(static_cast<int>(menu)); }

// The formula is kept by pointer and written on OK, so it must outlive the dialog.
void TdlgFormulaEdit::LoadFormula(TKRVFormula& formula) {
  formula_ = &formula;
  chbInterpretFunctions->setChecked(formula.InterpretFunctions());
  // An earlier load may have hidden the tab bar and the text page; both come back before it is
  // known whether this markup parses.
  pageMain->tabBar()->show();
  pageMain->setTabVisible(pageMain->indexOf(tabText), true);

  TQXEqDocument& document = edtFormula->EqDocument();
  // The style setting, the function names and the variable check are in place before SetText
  // below, since they belong to how the markup is read.
  document.SetInterpretFunctions(chbInterpretFunctions->isChecked());
  QStringList names;
  TQXEqDocument::FillFunctionNames(names);
  document.SetFunctionList(names);
  TKRVProblem* problem = formula.Problem();
  // The problem is captured as a pointer that may be null, in which case no name counts as a
  // variable.
  document.OnVarExists = [problem](const TQXEqTextParser&, const QString& text, int start, int& count) {
    return problem && problem->RecogniseVariable(text, start, count);
  };

  // Markup that parses is edited on the formula page alone, with the text page hidden. If SetText
  // throws, the raw markup is put on the text page, where the user can correct it.
  try {
    edtFormula->SetText(formula.Markup());
    pageMain->setCurrentWidget(tabFormula);
    pageMain->setTabVisible(pageMain->indexOf(tabText), false);
    pageMain->tabBar()->hide();
  } catch (const std::exception&) {
    edtFormula->Clear();
    memText->setPlainText(formula.Markup());
    // Without the blocker the page change would run pageMainChanged, which refills memText from
    // the editor. That was just cleared, so the markup set above would be lost.
    const QSignalBlocker blocker(pageMain);
    pageMain->setCurrentWidget(tabText);
  }
  // Set by hand because the blocked signal did not update it; pageMainChanged needs it to know
  // which page is being left.
  shownPage_ = pageMain->currentIndex();
  lblName->setText(formula.Name());
  memComments->setPlainText(formula.InstructorComments());
  btnUndo->setEnabled(edtFormula->CanUndo());
}

void TdlgFormulaEdit::showEvent(QShowEvent* event) {
  ui::TBaseForm::showEvent(event);
  ui::guarded(kFormulaDialogGuard, [this] {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    if (pageMain->currentWidget() == tabFormula) edtFormula->setFocus();
  });
}

// Throws when the text does not parse. pageMainChanged catches that, while btnOK1Click lets it
// pass to its guard, which ends the click before anything is stored.
void TdlgFormulaEdit::ParseTextPage() { edtFormula->SetText(memText->toPlainText()); }

// `index` is the page now shown and shownPage_ the one before it. Going from Formula (0) to Text
// (1) copies the editor's markup into the text; going from 1 to 0 parses the text into the editor.
void TdlgFormulaEdit::pageMainChanged(int index) {
  const int text = pageMain->indexOf(tabText);
  if (index == text) {
    memText->setPlainText(edtFormula->Text());
  } else if (shownPage_ == text) {
    try {
      ParseTextPage();
    } catch (const std::exception& error) {
      {
        // Goes back to the text page silently. An unblocked change would call this handler again
        // and replace the user's faulty text with the editor's old markup. shownPage_ is still the
        // text page, so returning early keeps it right.
        const QSignalBlocker blocker(pageMain);
        pageMain->setCurrentIndex(text);
      }
      ui::showError(ExceptionMessage(error));
      return;
    }
  }
  shownPage_ = index;
}

void TdlgFormulaEdit::btnOK1Click() {
  if (!formula_) return;
  // Text typed on this page reaches the editor on a page change or here, so without this step OK
  // would store the older formula.
  if (pageMain->currentWidget() == tabText) ParseTextPage();
  if (edtFormula->IsEmpty()) {
    ui::presenter().message(ui::MessageKind::Warning, {}, QStringLiteral("Formula can not be blank."), ui::Buttons::Ok);
    edtFormula->setFocus();
    return;
  }
  const QString markup = edtFormula->Text();
  // What the exercise cannot read back is not stored: the reader's reason shows instead.
  TQXEqDocument().SetMarkup(markup);
  // The setters come after every check, so a throw above leaves name, notes and style unchanged as
  // well as the markup.
  formula_->SetName(lblName->text());
  formula_->SetInstructorComments(memComments->toPlainText());
  formula_->SetInterpretFunctions(chbInterpretFunctions->isChecked());
  formula_->SetMarkup(markup);
  done(QDialog::Accepted);
}

void TdlgFormulaEdit::btnUndoClick() {
  edtFormula->Undo();
  AfterCommand();
}

void TdlgFormulaEdit::btnClearAllClick() {
  if (ui::confirm(QStringLiteral("Are you sure you want to clear the entire formula?")) == ui::Answer::Yes)
    edtFormula->Clear();
  // Runs after a refusal too, because the question took the focus from the editor.
  AfterCommand();
}

void TdlgFormulaEdit::edtFormulaUndoChanged() { btnUndo->setEnabled(edtFormula->CanUndo()); }

void TdlgFormulaEdit::chbInterpretFunctionsClick() {
  // The setting goes straight to the document, past the widget, so the widget is then told to
  // recompute its size and repaint. The formula's own setting changes on OK.
  edtFormula->EqDocument().SetInterpretFunctions(chbInterpretFunctions->isChecked());
  edtFormula->updateGeometry();
  edtFormula->update();
}

void TdlgFormulaEdit::popVarsPopup() {
  QMenu* menu = Menu(FormulaMenu::Values);
  // The menu is rebuilt from scratch. "New..." is added before the early returns, so it is present
  // even without variables.
  menu->clear();
  menu->addAction(QStringLiteral("New..."), this, ui::guard(kFormulaDialogGuard, [this] { NewVariableClick(); }));
  TKRVProblem* problem = formula_ ? formula_->Problem() : nullptr;
  if (!problem) return;
  TKRVProblem::NamedObjectList variables;
  problem->ListVariables(variables);
  if (variables.empty()) return;
  QStringList names;
  for (const auto& entry : variables) names << entry.first;
  // Ignores case, so "b" comes between "A" and "C" and not after both.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  menu->addSeparator();
  // Each action captures its own copy of the name, since the list is gone by the time the action
  // is chosen.
  for (const QString& name : names)
    menu->addAction(name, this, ui::guard(kFormulaDialogGuard, [this, name] { popVarsClick(name); }));
}

void TdlgFormulaEdit::popVarsClick(const QString& name) {
  edtFormula->TypeText(u'~' + name);
  AfterCommand();
}

void TdlgFormulaEdit::NewVariableClick() {
  TKRVProblem* problem = formula_ ? formula_->Problem() : nullptr;
  if (!problem) return;
  TKRVVariable* variable = nullptr;
  // The variable starts null and is filled in by the call; its name is typed only when the edit
  // succeeded and gave a variable. "x" is typed as "~x".
  if (EditAlgorithmicValue(*problem, variable, surface_) && variable) edtFormula->TypeText(u'~' + variable->Name());
  AfterCommand();
}

void TdlgFormulaEdit::btnHelp1Click() {
  if (surface_) surface_->ShowHelpTopic(QStringLiteral("formula"));
}

void TdlgFormulaEdit::RunItem(const FormulaMenuItem& item) {
  if (item.action == FormulaItemAction::Table) {
    mniDlgTabClick(item);
  } else if (item.action == FormulaItemAction::Matrix) {
    mniDlgMatrix2x2Click(item);
  } else {
    // The result is not used: an unknown symbol or operator leaves the formula as it was.
    RunFormulaMenuItem(item, *edtFormula);
  }
  AfterCommand();
}

void TdlgFormulaEdit::mniDlgTabClick(const FormulaMenuItem& item) {
  TdlgMatrixSize dialog(this);
  dialog.rows = 3;
  dialog.columns = 3;
  dialog.alignment = 3;
  dialog.SetTemplate(item.hint);
  if (dialog.Run(true, true, true) != QDialog::Accepted) return;
  // Alignment counts from 1, the centred kind. With the preset 3 a "row" item (7) gives 7 + 3 - 1
  // = 9.
  edtFormula->InsertMatrix(dialog.rows, dialog.columns, item.number + dialog.alignment - 1);
}

void TdlgFormulaEdit::mniDlgMatrix2x2Click(const FormulaMenuItem& item) {
  // One shared dialog serves all matrix items, so its fields are set again on each call and do not
  // carry over the previous choice.
  TdlgMatrixSize& dialog = TdlgMatrixSize::Instance();
  dialog.rows = 3;
  dialog.columns = 3;
  dialog.alignment = 3;
  dialog.SetTemplate(item.hint);
  const bool check = item.number < 0;
  const bool augment = item.number == 0;
  // Sizes 2 to 4 replace the preset of 3 by 3; "matrix2x2" starts at 2 by 2. Augment (0) and check
  // (-1) keep three rows and start with two columns.
  if (item.number >= 2) dialog.rows = dialog.columns = item.number;
  if (check || augment) dialog.columns = 2;
  if (dialog.Run(true, !check, !check) != QDialog::Accepted) return;
  if (check) {
    // A check takes the row count alone; columns and alignment are ignored.
    edtFormula->InsertCheckN(dialog.rows);
  } else {
    const int family = augment ? kMatrixKindAugment : kMatrixKindMat;
    edtFormula->InsertMatrix(dialog.rows, dialog.columns, family + dialog.alignment - 1);
  }
}

void TdlgFormulaEdit::AfterCommand() {
  btnUndo->setEnabled(edtFormula->CanUndo());
  edtFormula->setFocus();
}

// `formula` is passed in and out: null asks for a new one, and on return it points to the saved
// formula or is null. Cancelling removes the formula even if the caller passed an existing one, so
// use EditFormulaObject to edit one that must survive a cancel.
bool EditFormula(TKRVProblem& problem, TKRVFormula*& formula, AuthoringSurface* surface) {
  if (!formula) {
    formula = dynamic_cast<TKRVFormula*>(problem.NewFormula());
    if (!formula) throw KrvError("The formula could not be created.");
    formula->SetInterpretFunctions(true);
  }
  // Copied now because the name is needed for the removal, when `formula` is already null.
  const QString name = formula->Name();
  bool saved = false;
  {
    // The inner block destroys the dialog before the formula is removed, as the dialog still holds
    // a pointer to it.
    TdlgFormulaEdit dialog(surface ? surface->DialogOwner() : nullptr);
    dialog.LoadFormula(*formula);
    dialog.SetEditor(surface);
    saved = dialog.ShowModal() == QDialog::Accepted;
  }
  if (saved) return true;
  formula = nullptr;
  problem.RemoveObjectControls(name);
  return false;
}

bool EditFormulaObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  if (!existingOrNull) {
    TKRVFormula* formula = nullptr;
    return EditFormula(problem, formula, surface);
  }
  auto* formula = dynamic_cast<TKRVFormula*>(existingOrNull);
  if (!formula) return false;
  // An existing formula gets its own dialog here. Cancelling leaves it as it was, since the dialog
  // writes to it on OK alone.
  TdlgFormulaEdit dialog(surface ? surface->DialogOwner() : nullptr);
  dialog.LoadFormula(*formula);
  dialog.SetEditor(surface);
  return dialog.ShowModal() == QDialog::Accepted;
}

}  // namespace krv
