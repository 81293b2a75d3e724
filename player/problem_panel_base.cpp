/*
 * Runs one exercise document inside a widget: it builds the document, loads and displays
 * exercises, and turns commands into calls on it. Create<>() runs the constructor and then
 * Construct, which makes the document through virtual hooks. A load clears the main area, reads
 * the stream, displays the result and refreshes the form once at the end. Later changes return
 * through the document's OnChange to ProblemChanged, which updates the buttons, the focus and the
 * variables window. The flags creating_, loading_ and updating_ hold refreshes back while the
 * panel is half built, loading or already refreshing.
 */
#include "player/problem_panel_base.h"

#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QScopedValueRollback>

#include "answers/essay.h"
#include "answers/essay_control.h"
#include "document/frame_host_widget.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/style_factory.h"
#include "equation/active_control_manager.h"
#include "equation/formula_editor.h"
#include "equation/tool_palette.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/richtext/style_sheet.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"
#include "player/problem_status.h"

namespace krv {

namespace {

// The window the builder has not supplied yet: it shows nothing.
class TNullVarList : public VariableWindow {
 public:
  void SetProblem(TKRVProblem*) override {}
  void Refresh() override {}
  // Only records the request: IsVisible then answers true, and the refreshes that follow do
  // nothing.
  void Show() override { visible_ = true; }
  bool IsVisible() const override { return visible_; }

 private:
  bool visible_ = false;
};

// A static inside the function is built on first use, so a builder may register its factory during
// static initialization of another unit.
VariableWindow::Factory& varListFactory() {
  static VariableWindow::Factory factory;
  return factory;
}

// A null on either side gives false, so the active control can be passed without a check.
bool Inside(const QWidget* control, const QWidget* panel) {
  return control && panel && (control == panel || panel->isAncestorOf(control));
}

}  // namespace

void VariableWindow::SetFactory(Factory factory) { varListFactory() = std::move(factory); }

std::unique_ptr<VariableWindow> VariableWindow::Create(QWidget* owner) {
  if (varListFactory()) return varListFactory()(owner);
  return std::make_unique<TNullVarList>();
}

// ---- Construction ----

TKRVProblemPanelBase::TKRVProblemPanelBase(QWidget* parent) : QWidget(parent) {
  // Stays true until the end of Construct, so that UpdateAll and ProblemChanged return before they
  // touch a document that does not exist yet.
  creating_ = true;
  setObjectName(QStringLiteral("KRVProblemPanel"));
  resize(InitialWidth, InitialHeight);
  mainArea_ = new TKRVFrameHostWidget(this);
  mainArea_->setObjectName(QStringLiteral("pnlMain"));
  mainArea_->setGeometry(rect());
}

TKRVProblemPanelBase::~TKRVProblemPanelBase() {
  // The document's frames live in the main area; the document goes first so that
  // nothing it holds points at freed widgets while it clears.
  if (problem_) problem_->OnChange = nullptr;
  problem_.reset();
}

// Kept out of the constructor because virtual calls made there would not reach the derived form.
// creating_ has to drop before UpdateAll, which otherwise returns at once.
void TKRVProblemPanelBase::Construct() {
  SetProblem(CreateProblem());
  TActiveControlManager::Instance().RegisterForm(this);
  toolPalette_ = CreateToolPalette();
  SetShowMenu(false);
  creating_ = false;
  UpdateAll();
}

// The option setters store their values even when there is no document; this replays them, so an
// option holds whether it was set before or after the document was made. The callbacks capture the
// bare panel pointer, which works because the panel owns the document.
std::unique_ptr<TKRVProblem> TKRVProblemPanelBase::CreateProblem() {
  auto problem = std::make_unique<TKRVProblem>();
  problem->OnChange = [this](TKRVProblem&) { ProblemChanged(); };
  problem->OnGraphHelp = [this](TKRVProblem&, int) {
    if (OnGraphHelp) OnGraphHelp(*this);
  };
  problem->OnLinkClicked = [this](TKRVProblem&, const QString& name, const QString& text) { ExternalLink(name, text); };
  problem->OnDetour = [this](TKRVProblem&, const QString& step) { DetourRequested(step); };
  problem->SetPreviewMode(previewMode_);
  problem->SetSICommaFormatting(siComma_);
  problem->SetSICommaDecimal(siCommaDecimal_);
  if (!mathServer_.isEmpty()) problem->SetMathServerPath(mathServer_);
  problem->SetStyleSheet(GetStyle());
  problem->SetHostPanel(this);
  return problem;
}

void TKRVProblemPanelBase::SetProblem(std::unique_ptr<TKRVProblem> problem) { problem_ = std::move(problem); }

std::unique_ptr<rt::StyleSheet> TKRVProblemPanelBase::CreateStyle() {
  return std::make_unique<rt::StyleSheet>(TKRVFactory::Instance().CreateStyleSheet());
}

rt::StyleSheet& TKRVProblemPanelBase::GetStyle() {
  if (!style_) style_ = CreateStyle();
  return *style_;
}

// ---- Options ----

void TKRVProblemPanelBase::SetPreviewMode(bool on) {
  previewMode_ = on;
  if (problem_) problem_->SetPreviewMode(on);
}

void TKRVProblemPanelBase::SetShowMenu(bool on) { showMenu_ = on; }

void TKRVProblemPanelBase::SetSpaceSeparators(bool on) {
  siComma_ = on;
  if (problem_) problem_->SetSICommaFormatting(on);
}

void TKRVProblemPanelBase::SetNumberFormatFlag(bool on) {
  siCommaDecimal_ = on;
  if (problem_) problem_->SetSICommaDecimal(on);
}

void TKRVProblemPanelBase::SetMathServer(const QString& address) {
  mathServer_ = address;
  // An empty address is stored but not passed on: a live document keeps the path it already had.
  if (problem_ && !address.isEmpty()) problem_->SetMathServerPath(address);
}

// ---- Loading and display ----

// A panel that cannot take the focus now (hidden, disabled) keeps working without it.
void TKRVProblemPanelBase::TakeFocus() {
  if (isEnabled() && isVisible()) setFocus();
}

void TKRVProblemPanelBase::FocusWhereKeysAct(bool always) {
  const int state = problem_->ExerciseState();
  const TKRVStep* step = problem_->CurrentStep();
  const QString stepName = step ? step->Name() : QString();
  const bool moved = state != focusState_ || stepName != focusStep_;
  // Recorded before the early return, so each call compares with the one before it. After a wrong
  // answer, say, state and step are both unchanged and the focus stays in the control the student
  // was using; a new step moves it.
  focusState_ = state;
  focusStep_ = stepName;
  if (!moved && !always) return;
  if (state == esPaused || state == esComplete) TakeFocus();
  else if (state == esWaitingInput) problem_->FocusFirstControl();
}

// The focus leaves the content before its widgets are deleted. RemoveFramePanels runs first, and
// the loop then deletes the direct children still left; findChildren returns its own list, so
// deleting while looping is fine.
void TKRVProblemPanelBase::ClearContent() {
  TakeFocus();
  problem_->ClosePopup();
  mainArea_->RemoveFramePanels();
  for (QWidget* child : mainArea_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

void TKRVProblemPanelBase::LoadFromStream(QIODevice& stream, bool testMode, int versionIndex, int versionMode,
                                          bool homework) {
  ClearContent();
  problem_->SetStyleSheet(GetStyle());
  testMode_ = testMode;
  homework_ = homework;
  problem_->SetTestMode(testMode);
  problem_->SetHomeworkMode(homework);
  // The modes are set before the read and the version values after it, so that the caller's
  // version replaces what the document holds. If the read throws, the main area is already cleared
  // and nothing is displayed.
  problem_->LoadFromStream(stream);
  if (versionMode != -1) problem_->SetVersionMode(versionMode);
  if (versionIndex != -1) problem_->SetVersionIndex(versionIndex);
  AfterProblemLoaded();
}

void TKRVProblemPanelBase::AfterProblemLoaded() {
  {
    // Display and RunAfterDisplay may ask for refreshes; the flag swallows them, and the one
    // UpdateAll after this block does the work. The rollback also restores the flag when Display
    // throws.
    const QScopedValueRollback loading(loading_, true);
    problem_->Display(*mainArea_);
    UpdateToolPalette();
    RunAfterDisplay();
  }
  UpdateAll();
}

void TKRVProblemPanelBase::RunAfterDisplay() {
  if (varList_ && !problem_->Printing()) {
    varList_->SetProblem(problem_.get());
    varList_->Show();
  }
  AfterDisplay();
  // Does nothing during a load, where loading_ is set; after RestartDisplay it is the refresh that
  // brings the form up to date.
  UpdateAll();
}

void TKRVProblemPanelBase::RestartDisplay() {
  problem_->Restart(*mainArea_);
  UpdateToolPalette();
  RunAfterDisplay();
}

void TKRVProblemPanelBase::UpdateAll() {
  if (creating_ || loading_ || updating_) return;
  // Stops recursion when a hook leads back to UpdateAll. The steps share one try block, so an
  // exception in UpdatePanels also skips the buttons and the focus.
  const QScopedValueRollback updating(updating_, true);
  try {
    UpdatePanels();
    UpdateButtons();
    FocusWhereKeysAct(true);
  } catch (const std::exception& error) {
    // The exercise goes on; the form shows what it could.
    ui::presenter().message(ui::MessageKind::Error, {},
                            QStringLiteral("The following error occurred during the update process.\r\n") +
                                ExceptionMessage(error),
                            ui::Buttons::Ok);
  }
}

// Lighter than UpdateAll: the panels are not updated, and the focus moves only when the state or
// step has changed.
void TKRVProblemPanelBase::ProblemChanged() {
  if (creating_ || loading_) return;
  UpdateButtons();
  // A check that ends a step locks the control that had the focus: the keys go on.
  FocusWhereKeysAct();
  if (varList_ && varList_->IsVisible()) varList_->Refresh();
}

// ---- The answer road ----

void TKRVProblemPanelBase::CheckAnswer() {
  TKRVProblem& problem = *problem_;
  // A second press arriving while the first is still being handled is dropped.
  if (problem.Checking()) return;
  problem.SetChecking(true);
  // Cleared when the press ends, also by an exception.
  struct ClearChecking {
    TKRVProblem& problem;
    ~ClearChecking() { problem.SetChecking(false); }
  } const clear{problem};
  if (testMode_) return;
  // A press that resumes after a detour is used up by that; the answers are not checked until the
  // next one. Otherwise the exercise advances only when CheckAnswers returns true.
  if (problem.ContinueAfterDetour()) return;
  if (problem.CheckAnswers()) problem.NextStep();
}

void TKRVProblemPanelBase::StartOver() {
  problem_->StartOver();
  // The emptied answers wait again, the keys in the first of them.
  FocusWhereKeysAct(true);
}

void TKRVProblemPanelBase::SimilarExercise() {
  // The flag is true only while OnReload runs, so a host has to read SimilarPending() inside that
  // callback. SetAttempted comes after the reload, so that it applies to the exercise the host has
  // loaded by then.
  const QScopedValueRollback pending(similarPending_, true);
  problem_->SetVersionMode(0);
  Reload();
  problem_->SetAttempted(true);
}

void TKRVProblemPanelBase::Reload() {
  if (OnReload) OnReload(*this);
}

void TKRVProblemPanelBase::Done() {
  if (OnDone) OnDone(*this);
}

void TKRVProblemPanelBase::ShowAnswer() {
  // In preview an essay shows its sample answer and the exercise stays where it is. Otherwise the
  // answers are marked correct, finished, and the exercise moves on.
  if (previewMode_) {
    if (auto* essay = dynamic_cast<TKRVEssay*>(problem_->FirstEssay())) {
      essay->ShowSampleAnswer();
      return;
    }
  }
  problem_->AllAnswersCorrect();
  problem_->FinishAnswers();
  problem_->NextStep();
}

void TKRVProblemPanelBase::ShowSampleAnswer() {
  if (auto* essay = dynamic_cast<TKRVEssay*>(problem_->FirstEssay())) essay->ShowSampleAnswer();
}

void TKRVProblemPanelBase::CheckAnswerInTest() {
  if (!previewMode_ || !problem_->HasEssay()) return;
  ui::presenter().message(
      ui::MessageKind::Information, {},
      QStringLiteral("Essay questions cannot be checked automatically\n\rClick Show Answer to view a sample answer."),
      ui::Buttons::Ok);
}

void TKRVProblemPanelBase::LearningAid(const QString& keyword) {
  if (OnAction) OnAction(*this, keyword);
}

void TKRVProblemPanelBase::ShowVariables() {
  // Made once and then reused. An overridden value restarts the display, and RunAfterDisplay then
  // hands the document to the window again.
  if (!varList_) {
    varList_ = VariableWindow::Create(this);
    varList_->OnChange = [this] { RestartDisplay(); };
  }
  varList_->SetProblem(problem_.get());
  varList_->Show();
}

// ---- Links and detours ----

void TKRVProblemPanelBase::ExternalLink(const QString& linkName, const QString& linkText) {
  if (OnExternalLink) {
    OnExternalLink(*this, linkName, linkText);
    return;
  }
  ui::presenter().message(ui::MessageKind::Information, {},
                          QStringLiteral("External link \"%1\" requested\r\n%2").arg(linkName, linkText),
                          ui::Buttons::Ok);
}

void TKRVProblemPanelBase::DetourRequested(const QString& stepName) {
  // One slot only: if steps A and B are requested before the event loop runs, both posted calls
  // reveal B.
  pendingDetour_ = stepName;
  // Posted: the reveal runs once the link's click handler has returned.
  QPointer<TKRVProblemPanelBase> self(this);
  QMetaObject::invokeMethod(
      this, [self] { ui::guarded("Problem panel", [&] { if (self) self->RevealPendingDetour(); }); },
      Qt::QueuedConnection);
}

void TKRVProblemPanelBase::RevealPendingDetour() {
  if (problem_) problem_->RevealStep(pendingDetour_);
}

// ---- The formula tool palette ----

void TKRVProblemPanelBase::UpdateToolPalette() {
  if (!toolPalette_) return;
  // Dropped before the buttons are rebuilt, since the target may belong to the display just
  // replaced; the next focus notice chooses a new one.
  toolPalette_->SetTarget(nullptr);
  toolPalette_->ShowDefaultButtons();
  if (!problem_->ShowToolButtons()) {
    toolPalette_->hide();
    return;
  }
  toolPalette_->SetAlternateLook(testMode_);
  toolPalette_->BuildButtons(problem_->ToolButtonNames());
  toolPalette_->UpdateButtons();
  toolPalette_->show();
}

void TKRVProblemPanelBase::UpdateToolPaletteTarget() {
  if (!toolPalette_) return;
  if (!problem_->ShowToolButtons()) {
    toolPalette_->SetTarget(nullptr);
    toolPalette_->hide();
    return;
  }
  toolPalette_->show();
  QWidget* active = TActiveControlManager::ActiveControl();
  const bool waiting = problem_->ExerciseState() == esWaitingInput;
  auto* editor = dynamic_cast<TQXEqEditor*>(active);
  // A formula editor becomes the target only while input is awaited and only if it lies in this
  // panel, so an editor in another panel is ignored.
  toolPalette_->SetTarget(waiting && editor && Inside(active, this) ? editor : nullptr);
  auto* essay = active ? dynamic_cast<TKRVEssayControl*>(active->parentWidget()) : nullptr;
  if (waiting && essay && Inside(essay, this)) {
    toolPalette_->SetForceEnabled(true);
    // The request runs later, when the essay control may be gone; the guarded pointer then yields
    // no editor.
    QPointer<TKRVEssayControl> target(essay);
    toolPalette_->SetTargetRequest([target](TfrmToolPalette&, TQXEqEditor*& editorOut) {
      editorOut = target ? target->InsertFormula() : nullptr;
    });
  } else {
    toolPalette_->SetForceEnabled(false);
  }
  toolPalette_->SetPanelEnabled(paletteHelp_ && problem_ && !problem_->ActiveDrawingGraph());
}

void TKRVProblemPanelBase::PaletteHelp() {
  if (OnPaletteHelp) OnPaletteHelp(*this);
}

// ---- Status ----

void TKRVProblemPanelBase::UpdateStatus(QLabel& label, QWidget* image, const QWidget* focus) {
  if (image) image->hide();
  // The present text goes in as well, because a state without its own text returns it unchanged.
  label.setText(ProblemStatusText(*problem_, label.text(), focus));
}

// ---- Events ----

bool TKRVProblemPanelBase::event(QEvent* event) {
  if (event->type() == TActiveControlManager::NoticeType()) {
    ui::guarded("Problem panel", [this] {
      // The palette gets its new target before the form's hook runs.
      UpdateToolPaletteTarget();
      FocusMoved();
    });
    return true;
  }
  return QWidget::event(event);
}

void TKRVProblemPanelBase::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bare engine lets the main area fill the panel; the form lays it out itself.
  mainArea_->setGeometry(rect());
}

}  // namespace krv
