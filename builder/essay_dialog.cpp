/*
 * Runs the modal dialog that edits an essay's sample answer and authoring notes. EditEssay creates
 * the essay if needed, then calls SetSurface, LoadEssay and ShowModal in that order. LoadEssay
 * shows the sample step or adds one; btnOK1Click stores the editor's content in that step, and the
 * destructor takes an added step back unless saved_ is set. While the dialog is open, notices from
 * the active control manager keep formulaEditor_ pointing at the formula being typed in, and the
 * symbol palette and the variable menu act on it.
 */
#include "builder/essay_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "answers/essay.h"
#include "builder/dialog_buttons.h"
#include "builder/feedback_store.h"
#include "builder/more_palette_commands.h"
#include "document/authoring_surface.h"
#include "document/inline_formula_switch.h"
#include "document/krv_rich_view_edit.h"
#include "document/message.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "equation/active_control_manager.h"
#include "equation/formula_editor.h"
#include "equation/formula_object.h"
#include "equation/more_palette.h"
#include "equation/rv_items.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_doc.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

constexpr const char* kEssayDialogGuard = "Edit Essay Answer";
constexpr int kFocusDelay = 100;
constexpr int kPaletteGap = 30;

struct ExtraCommand {
  const char* caption;
  TPaletteCommand command;
};

// Buttons the essay's palette has beyond those of the expression fields.
const ExtraCommand kEssayCommands[] = {
    {"equal", {TPaletteCommand::Type, '='}},
    {"grad", {TPaletteCommand::Symbol, 85}},
    {"lambda", {TPaletteCommand::Symbol, 11}},
    {"chi", {TPaletteCommand::Symbol, 22}},
    {"rho", {TPaletteCommand::Symbol, 17}},
    {"integral", {TPaletteCommand::Construct, 0, TQXEqCommand::IntegralSign}},
    {"sum", {TPaletteCommand::Construct, 0, TQXEqCommand::SumSign}},
    {"hat", {TPaletteCommand::Construct, 0, TQXEqCommand::Hat}},
    {"overbar", {TPaletteCommand::Construct, 0, TQXEqCommand::Bar}},
    {"overdbar", {TPaletteCommand::Construct, 0, TQXEqCommand::Ovdbbar}},
    {"supsub", {TPaletteCommand::Construct, 0, TQXEqCommand::SupSub}},
    {"subsub", {TPaletteCommand::Construct, 0, TQXEqCommand::DoubleSubscript}},
};

// Asks MorePaletteCommand first, so a caption it knows wins over the same one in kEssayCommands.
// No match gives nullopt, which MorePaletteClick reports to the user.
std::optional<TPaletteCommand> EssayPaletteCommand(const QString& caption) {
  if (std::optional<TPaletteCommand> command = MorePaletteCommand(caption)) return command;
  for (const ExtraCommand& row : kEssayCommands) {
    if (caption.compare(QLatin1String(row.caption), Qt::CaseInsensitive) == 0) return row.command;
  }
  return std::nullopt;
}

// The exercise's variables in name order.
QStringList VariableNames(TKRVProblem& problem) {
  TKRVProblem::NamedObjectList variables;
  problem.ListVariables(variables);
  QStringList names;
  for (const auto& entry : variables) names << entry.first;
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

void RunOnEditor(TQXEqEditor& editor, const TPaletteCommand& command) {
  switch (command.kind) {
    case TPaletteCommand::Type: editor.TypeChar(QChar(command.number)); break;
    case TPaletteCommand::Operator: editor.InsertOperator(command.number); break;
    case TPaletteCommand::Symbol: editor.InsertSymbol(command.number); break;
    case TPaletteCommand::Construct: editor.RunCommand(command.construct); break;
  }
}

}  // namespace

TdlgEssayEdit::TdlgEssayEdit(QWidget* owner) : ui::TBaseForm(owner) {
  setObjectName(QStringLiteral("dlgEssayEdit"));
  setWindowTitle(QStringLiteral("Edit Essay Answer"));
  resize(549, 621);

  lblName = new QLabel;
  auto* important = new QLabel(QStringLiteral(
      "<b>Important</b><ul><li>Custom exercises with essay answers are available for tests only.</li>"
      "<li>These questions must be manually graded.</li><li>An exercise with an essay previews in Test mode, all "
      "others in Homework mode.</li></ul>"));
  important->setWordWrap(true);
  btnInsertSymbol = new QPushButton(QStringLiteral("Insert Symbol"));
  btnInsertSymbol->setToolTip(QStringLiteral("Insert mathematical symbol(s)"));
  // Without NoFocus a click could take the focus from the sample editor, and the hasFocus test in
  // the handler below would fail.
  btnInsertSymbol->setFocusPolicy(Qt::NoFocus);
  connect(btnInsertSymbol, &QPushButton::clicked, this, ui::guard(kEssayDialogGuard, [this] {
            // With the focus in the sample text the button starts a new formula; with a formula in
            // use it brings up the palette; otherwise it does nothing.
            if (!formulaEditor_ && edtSample->hasFocus()) {
              InsertFormulaEditor();
              return;
            }
            if (formulaEditor_) ShowMorePalette();
          }));
  popVars = new QMenu(this);
  // The menu is filled anew each time it opens, so it lists the variables that exist at that
  // moment.
  connect(popVars, &QMenu::aboutToShow, this, ui::guard(kEssayDialogGuard, [this] { popVarsPopup(); }));
  btnVariable = new QToolButton;
  btnVariable->setText(QStringLiteral("Algorithmic Value"));
  btnVariable->setToolTip(QStringLiteral("Insert algorithmic value"));
  btnVariable->setMenu(popVars);
  btnVariable->setPopupMode(QToolButton::InstantPopup);
  btnVariable->setFocusPolicy(Qt::NoFocus);

  edtSample = new TKRVRichViewEdit;
  edtSample->setObjectName(QStringLiteral("edtessay"));
  // Formulas in the sample answer are typed into where they stand.
  SetInlineFormulas(*edtSample, true);
  memComments = new QPlainTextEdit;
  memComments->setFixedHeight(60);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Name:")));
  nameRow->addWidget(lblName, 1);
  auto* tools = new QHBoxLayout;
  auto* sampleText = new QLabel(QStringLiteral(
      "<b>Sample Answer</b><br>The sample answer will be available to your students when they are reviewing their "
      "test."));
  sampleText->setWordWrap(true);
  tools->addWidget(sampleText, 1);
  tools->addWidget(btnInsertSymbol);
  tools->addWidget(btnVariable);

  QHBoxLayout* buttons = NewOkCancelHelpRow(*this, QStringLiteral("OK"), btnOK1, btnCancel, btnHelp1);
  connect(btnHelp1, &QPushButton::released, this, ui::guard(kEssayDialogGuard, [this] {
            if (surface_) surface_->ShowHelpTopic(QStringLiteral("essay"));
            edtSample->setFocus();
          }));
  connect(btnOK1, &QPushButton::clicked, this, ui::guard(kEssayDialogGuard, [this] { btnOK1Click(); }));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addWidget(important);
  layout->addLayout(tools);
  layout->addWidget(edtSample, 1);
  layout->addWidget(new QLabel(QStringLiteral("Authoring notes (optional)")));
  layout->addWidget(memComments);
  layout->addLayout(buttons);
  setTabOrder(memComments, edtSample);
  TActiveControlManager::Instance().RegisterForm(this);
}

TdlgEssayEdit::~TdlgEssayEdit() {
  TActiveControlManager::Instance().UnregisterForm(this);
  if (essay_) essay_->SetSampleView(nullptr);
  // Closing without OK takes back the sample step the dialog made.
  if (!saved_ && createdStep_ && sampleStep_ && essay_ && essay_->Problem()) {
    // The message's list of steps is emptied before the step is deleted, so that it does not name
    // a step that is gone.
    essay_->SampleAnswer().ClearSteps();
    essay_->Problem()->WindowManager().DeleteStep(*sampleStep_);
  }
  // The palette's click handler holds a pointer to this dialog, so the palette must not outlive
  // it.
  delete palette_.data();
}

TQXEqEditor* TdlgEssayEdit::FormulaEditorInUse() const { return formulaEditor_; }

TfrmMorePalette* TdlgEssayEdit::MorePalette() const { return palette_; }

void TdlgEssayEdit::SetSurface(AuthoringSurface* surface) {
  surface_ = surface;
  if (surface) surface->SetUpContentEditor(*edtSample);
}

// Returns false when the essay cannot be edited: it belongs to no problem, or it has no sample
// step and there is no unplaced window to hold one. EditEssay then does not show the dialog.
bool TdlgEssayEdit::LoadEssay(TKRVEssay& essay) {
  essay_ = &essay;
  essay.SetSampleView(edtSample);
  lblName->setText(essay.Name());
  memComments->setPlainText(essay.Comments());
  TKRVProblem* problem = essay.Problem();
  if (!problem) return false;
  TKRVMessage& sample = essay.SampleAnswer();
  if (sample.StepCount() == 0) {
    TKRVWindow* window = problem->WindowManager().LastUnplacedWindow();
    if (!window) {
      ui::showError(QStringLiteral("Feedback window not found"));
      return false;
    }
    sampleStep_ = &window->FindOrAddStep(essay.Name() + QStringLiteral("_sample"));
    sample.AddStep(sampleStep_->Name());
    createdStep_ = true;
    return true;
  }
  // The sample's steps are rendered into the editor, while sampleStep_ keeps only the first; OK
  // stores the whole content there.
  sample.RenderSteps(*edtSample);
  sampleStep_ = problem->WindowManager().FindStep(sample.GetStep(0));
  return true;
}

void TdlgEssayEdit::showEvent(QShowEvent* event) {
  ui::TBaseForm::showEvent(event);
  // The focus moves to the sample 100 ms after the show event. With this as its context, the timer
  // does nothing if the dialog is gone by then.
  QTimer::singleShot(kFocusDelay, this, ui::guard(kEssayDialogGuard, [this] { edtSample->setFocus(); }));
}

bool TdlgEssayEdit::event(QEvent* event) {
  if (event->type() == TActiveControlManager::NoticeType()) {
    ui::guarded(kEssayDialogGuard, [this] { ActiveControlChanged(); });
    return true;
  }
  return ui::TBaseForm::event(event);
}

// A formula counts only when it sits inside the sample editor; any other active control clears
// formulaEditor_ and hides the palette.
void TdlgEssayEdit::ActiveControlChanged() {
  auto* formula = qobject_cast<TQXEqEditor*>(TActiveControlManager::ActiveControl());
  const bool inSample = formula && edtSample->isAncestorOf(formula);
  formulaEditor_ = inSample ? formula : nullptr;
  if (inSample) ShowMorePalette();
  else if (palette_) palette_->hide();
}

// Creates a formula object in the problem, inserts its control into the sample as an item and
// moves the focus to its editor. An exception is shown to the user and leaves formulaEditor_ null.
void TdlgEssayEdit::InsertFormulaEditor() {
  TKRVProblem* problem = essay_ ? essay_->Problem() : nullptr;
  if (!problem) return;
  QPointer<QWidget> control;
  try {
    auto* formula = dynamic_cast<TKRVFormula*>(problem->NewFormula());
    if (!formula) return;
    formula->SetInterpretFunctions(false);
    QString reference = formula->Name();
    control = problem->ObjectManager().CreateObjectControl(*edtSample, reference, {});
    auto item = std::make_unique<TKRVRVControlItemInfo>(control, edtSample->currentTextStyle());
    item->text = formula->Name();
    edtSample->insertItem(std::move(item));
    edtSample->format();
    // The control may hold the editor as a child or be the editor itself, so both are tried.
    formulaEditor_ = control ? control->findChild<TQXEqEditor*>() : nullptr;
    if (!formulaEditor_) formulaEditor_ = qobject_cast<TQXEqEditor*>(control.data());
    if (formulaEditor_) formulaEditor_->setFocus();
  } catch (const std::exception& error) {
    formulaEditor_ = nullptr;
    ui::showError(ExceptionMessage(error));
  }
}

void TdlgEssayEdit::ShowMorePalette() {
  // Read before the palette is created or shown, since the position is worked out from the control
  // that has the focus now.
  QWidget* focused = QApplication::focusWidget();
  if (!palette_) {
    palette_ = new TfrmMorePalette(this);
    palette_->ShowAll();
    palette_->OnButtonClick = [this](QAbstractButton& button) { MorePaletteClick(button); };
  }
  if (focused) {
    // The palette is wanted 30 pixels below the focused control. For a control at y 800, 20 high,
    // that is y 850; on a screen area from 0 to 1079 with a palette 300 high, the limit is 1079 +
    // 1 - 300 = 780. As 780 lies above the control's top at 800, the palette goes to its left, 10
    // pixels away, or to the area's left edge if there is no room.
    QPoint topLeft = focused->mapToGlobal(QPoint(0, focused->height() + kPaletteGap));
    if (QScreen* screen = focused->screen()) {
      const QRect area = screen->availableGeometry();
      const QSize size = palette_->size();
      const QPoint wanted = topLeft;
      // std::clamp needs a lower bound that is not above the upper one. The inner max keeps that
      // true when the palette is larger than the screen area; it then starts at the left or top
      // edge.
      topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
      topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
      // Moved up over the control: beside it, to its left, instead.
      if (topLeft.y() < wanted.y() && topLeft.y() < focused->mapToGlobal(QPoint(0, 0)).y())
        topLeft.setX(std::max(area.left(), focused->mapToGlobal(QPoint(0, 0)).x() - size.width() - 10));
    }
    palette_->move(topLeft);
  }
  palette_->ShowPalette();
}

void TdlgEssayEdit::MorePaletteClick(QAbstractButton& button) {
  const QString caption = button.text();
  const std::optional<TPaletteCommand> command = EssayPaletteCommand(caption);
  if (!command) {
    ui::showInformation(QStringLiteral("Button type ") + caption + QStringLiteral(" not available"));
    return;
  }
  // The command runs only if the formula in the sample still has the focus; otherwise the click is
  // dropped without a message.
  if (!formulaEditor_ || QApplication::focusWidget() != formulaEditor_ || !edtSample->isAncestorOf(formulaEditor_))
    return;
  RunOnEditor(*formulaEditor_, *command);
}

// clear() deletes the old actions together with their connections. "New..." comes first and is
// there even when the problem has no variables.
void TdlgEssayEdit::popVarsPopup() {
  popVars->clear();
  QAction* create = popVars->addAction(QStringLiteral("New..."));
  create->setData(-2);
  connect(create, &QAction::triggered, popVars, ui::guard(kEssayDialogGuard, [this] {
            const ObjectDialogEntry entry = ObjectDialogOf(ObjectKind::Variable);
            TKRVProblem* problem = essay_ ? essay_->Problem() : nullptr;
            if (!entry || !problem) return;
            // The object dialog only tells whether it succeeded, so the new variable is found by
            // comparing the names before and after. Each name that was added is put to use.
            const QStringList before = VariableNames(*problem);
            if (!entry(*problem, surface_, nullptr)) return;
            for (const QString& name : VariableNames(*problem)) {
              if (!before.contains(name)) UseVariable(name);
            }
          }));
  if (!essay_ || !essay_->Problem()) return;
  const QStringList names = VariableNames(*essay_->Problem());
  if (!names.isEmpty()) popVars->addSeparator();
  for (const QString& name : names) {
    QAction* item = popVars->addAction(name);
    connect(item, &QAction::triggered, popVars, ui::guard(kEssayDialogGuard, [this, name] { UseVariable(name); }));
  }
}

// Inside a formula the variable is typed as a reference, "~x" for x; in the sample text it becomes
// a control of its own.
void TdlgEssayEdit::UseVariable(const QString& name) {
  if (formulaEditor_) {
    formulaEditor_->setFocus();
    formulaEditor_->TypeText(QStringLiteral("~") + name);
    return;
  }
  TKRVProblem* problem = essay_ ? essay_->Problem() : nullptr;
  if (!problem) return;
  QString reference = name;
  QWidget* control = problem->ObjectManager().CreateObjectControl(*edtSample, reference, {});
  auto item = std::make_unique<TKRVRVControlItemInfo>(control, edtSample->currentTextStyle());
  item->text = name;
  edtSample->insertItem(std::move(item));
}

// A refused conversion to one step or a blank sample returns to the open dialog before any step is
// touched.
void TdlgEssayEdit::btnOK1Click() {
  if (!essay_ || !essay_->Problem()) return;
  try {
    TKRVProblem& problem = *essay_->Problem();
    essay_->SetComments(memComments->toPlainText());
    TKRVMessage& sample = essay_->SampleAnswer();
    if (sample.StepCount() > 1) {
      const ui::Answer answer = ui::presenter().message(
          ui::MessageKind::Warning, {},
          QStringLiteral("This essay answer has sample answer consisting of multiple steps.\n\rIf you save it now, it "
                         "will be converted to single step. Do you want to proceed ?"),
          ui::Buttons::YesNo);
      if (answer != ui::Answer::Yes) {
        edtSample->setFocus();
        return;
      }
    }
    TKRVWindow* window = problem.WindowManager().LastUnplacedWindow();
    if (!window && !sampleStep_) {
      ui::showError(QString::fromLatin1(kNoFeedbackWindowMessage));
      saved_ = true;
      done(QDialog::Accepted);
      return;
    }
    if (HoldsOnlyBlankText(*edtSample)) {
      ui::showInformation(QStringLiteral("Please provide sample answer for this Essay"));
      edtSample->setFocus();
      return;
    }
    // window is not null where it is used: the case with neither window nor step has returned
    // above.
    TKRVStep* step = sampleStep_ ? sampleStep_ : &window->FindOrAddStep(essay_->Name() + QStringLiteral("_sample"));
    step->StoreContent(*edtSample);
    sample.ClearSteps();
    sample.AddStep(step->Name());
    problem.Changed();
  } catch (const std::exception& error) {
    ui::showError(ExceptionMessage(error));
    return;
  }
  // Set before the dialog closes, so that the destructor leaves the step in place.
  saved_ = true;
  done(QDialog::Accepted);
}

// Returns true once the dialog is accepted. With a null essay a new one is created and handed back
// through the reference; if the dialog is cancelled or cannot load, its controls are removed by
// name and the reference is null again. For an existing essay the reference stays as it was.
bool EditEssay(TKRVProblem& problem, TKRVEssay*& essay, AuthoringSurface* surface) {
  const bool created = essay == nullptr;
  if (created) essay = dynamic_cast<TKRVEssay*>(problem.NewEssay());
  if (!essay) return false;
  const QString name = essay->Name();
  bool saved = false;
  {
    // The inner block ends the dialog before a new essay is dropped, since the dialog's destructor
    // still uses the essay.
    TdlgEssayEdit dialog(surface ? surface->DialogOwner() : nullptr);
    dialog.SetSurface(surface);
    if (dialog.LoadEssay(*essay)) saved = dialog.ShowModal() == QDialog::Accepted;
  }
  if (saved) return true;
  if (created) {
    essay = nullptr;
    problem.RemoveObjectControls(name);
  }
  return false;
}

bool EditEssayObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  auto* essay = dynamic_cast<TKRVEssay*>(existingOrNull);
  if (existingOrNull && !essay) return false;
  return EditEssay(problem, essay, surface);
}

}  // namespace krv
