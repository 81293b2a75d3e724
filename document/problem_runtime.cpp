// The part of the exercise document that plays the exercise: the first display,
// restarting, moving on, and showing steps in their frames.
#include <QLabel>
#include <QWidget>

#include "document/controller.h"
#include "document/control_info.h"
#include "document/detour.h"
#include "document/frame_panel.h"
#include "document/layout_manager.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/value_generation.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "document/xml_readers.h"
#include "platform/errors.h"
#include "platform/richtext/rich_edit.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

// Sets a flag for the time of a call, also when it raises.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

bool HostVisible(const QWidget* host) { return host && host->window()->isVisible(); }

}  // namespace

TKRVFrameHost* TKRVProblem::FrameHost() const {
  // A host panel that is itself the frame host serves before any Display.
  if (!frameHost_) return dynamic_cast<TKRVFrameHost*>(HostPanel());
  if (frameHostHasWidget_ && !hostPanel_) return nullptr;  // the host's widget is gone
  return frameHost_;
}

void TKRVProblem::BindFrameHost(TKRVFrameHost& host) {
  frameHost_ = &host;
  QWidget* widget = host.HostWidget();
  frameHostHasWidget_ = widget != nullptr;
  if (widget) SetHostPanel(widget);
}

bool TKRVProblem::IsTestItem() const {
  return problemType_ != ptSocratic && !XmlStrToBool(meta_.value(QStringLiteral("notest")), false);
}

void TKRVProblem::Display(TKRVFrameHost& host) {
  const FlagScope displaying(displaying_);
  BindFrameHost(host);
  allCorrect_ = true;
  answersRevealed_ = false;
  currentStep_ = nullptr;
  tries_ = 0;
  ResetScore();
  changedMark_ = false;
  exerciseState_ = esNotStarted;
  GenerateValues(*this);
  randomValues_ = versionMode_ != 3 && HasRandomVariables();
  mergedSteps_.clear();

  if (testMode_ && !IsTestItem()) {
    if (QWidget* widget = host.HostWidget()) {
      auto* notice = new QLabel(QStringLiteral("This problem can not be displayed as a test item."), widget);
      notice->move(10, 10);
      notice->adjustSize();
      notice->show();
    }
    exerciseState_ = esNotStarted;
    DoChange();
  } else {
    layoutManager_->BuildPanels(host);
    NextStep();
  }
  UpdateLayout();

  if (editingDisplay_) {
    // Steps whose text went into an editor that already showed another step become
    // part of that step.
    for (const QString& name : std::as_const(mergedSteps_)) {
      controller_->RemoveDisplay(name);
      if (TKRVStep* step = windowManager_->FindStep(name)) windowManager_->DeleteStep(*step);
    }
    mergedSteps_.clear();
    currentStep_ = nullptr;
  }
}

void TKRVProblem::Restart(TKRVFrameHost& host) {
  const int tries = tries_;
  const FlagScope restarting(restarting_);
  try {
    ResetScore();
    BindFrameHost(host);
    currentStep_ = nullptr;
    layoutManager_->BuildPanels(host);
    controller_->Rewind();
    objectManager_->ResetAnswerStates();
    ClearSocPoints();
    groupPoints_.clear();
    NextStep();
  } catch (...) {
    tries_ = tries;
    throw;
  }
  tries_ = tries;
}

void TKRVProblem::Reset() {
  windowManager_->Reset();
  controller_->Reset();
  objectManager_->Reset();
  layoutManager_->Reset();
  groupPoints_.clear();
  currentStep_ = nullptr;
  tries_ = 0;
  changedMark_ = false;
  exerciseState_ = esNotStarted;
  allCorrect_ = true;
  NextStep();
}

void TKRVProblem::NextStep() {
  FreeInteractionWindow();
  tries_ = 0;
  objectManager_->ClearControls();
  if (exerciseState_ == esWaitingInput && currentStep_ && currentStep_->Pause()) {
    exerciseState_ = esPaused;  // the student reads the step before going on
  } else {
    while (!controller_->Advance()) {
    }
  }
  if (unroll_) objectManager_->RefreshGraphControls();
  if (reviewing_) {
    // A finished attempt shown read-only: what the student answered is graded and locked.
    allCorrect_ = true;
    objectManager_->ReplayFinish();
  }
  RefreshFocus();
  DoChange();
}

void TKRVProblem::RefreshFocus() {
  if (HostVisible(HostPanel()) && !reviewing_) FocusFirstControl();
  HighlightFocusedFrame();
  UpdateLayout();
}

void TKRVProblem::HighlightFocusedFrame() {
  if (exerciseState_ != esWaitingInput) return;
  const QWidget* focused = nullptr;
  for (int i = 0; i < objectManager_->ControlCount() && !focused; ++i) {
    TKRVControlInfo& record = *objectManager_->Controls(i);
    if (!objectManager_->CanFocus(record)) continue;
    const QWidget* control = record.object->GetWinControl(record);
    // The window's focus widget: the focus it has, or will have once activated.
    if (control == control->window()->focusWidget()) focused = control;
  }
  HighlightFrameOf(focused);
}

void TKRVProblem::HighlightFrameOf(const QWidget* control) { layoutManager_->HighlightFrame(control); }

void TKRVProblem::FocusFirstControl() {
  try {
    TKRVControlInfo* best = nullptr;
    int bestLeft = 32000;
    int bestTop = 32000;
    int bestBottom = 32000;
    for (int i = 0; i < objectManager_->ControlCount(); ++i) {
      TKRVControlInfo& record = *objectManager_->Controls(i);
      if (!objectManager_->CanFocus(record)) continue;
      QWidget* control = record.object->GetWinControl(record);
      const QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
      const int top = topLeft.y();
      const int bottom = top + control->height();
      if (top > bestTop && bottom > bestBottom) continue;  // on a lower line
      if (topLeft.x() < bestLeft) {
        best = &record;
        bestLeft = topLeft.x();
        bestTop = top;
        bestBottom = bottom;
      }
    }
    if (best) {
      objectManager_->Focus(*best);
      HighlightFrameOf(best->object->GetWinControl(*best));
    }
  } catch (const std::exception&) {
    // Focus is a convenience: a control that cannot take it is left alone.
  }
}

void TKRVProblem::UpdateLayout() {
  TKRVFrameHost* host = FrameHost();
  if (!host) return;
  layoutManager_->Arrange(*host);
  layoutManager_->UpdateScrollBars(false);
}

bool TKRVProblem::DisplayStep(const QString& name, const QString& header, bool detourStart) {
  if (QWidget* host = HostPanel(); HostVisible(host) && host->focusPolicy() != Qt::NoFocus) host->setFocus();
  auto* step = dynamic_cast<TKRVStep*>(FindElement(name));
  if (!step) {
    if (!name.isEmpty()) {
      ui::showError(QStringLiteral("Step with name \"%1\" does not exist").arg(name));
    } else if (currentStep_) {
      if (TKRVFramePanel* panel = layoutManager_->FramePanelOf(*currentStep_->Window());
          panel && !header.isEmpty())
        panel->LoadContent(header, TKRVLineMode::NextLine);
      currentStep_->SetWaitsForCheck(false);
    }
    return true;
  }
  currentStep_ = step;
  step->SetWaitsForCheck(false);
  const TKRVLineMode mode = detourStart ? TKRVLineMode::NextLine : step->NewLine();
  TKRVFramePanel* panel = layoutManager_->FramePanelOf(*step->Window());
  if (!panel) throw KrvError(QStringLiteral("Could not find window for step <%1>.").arg(name));
  if (step->Clear()) panel->ClearContent();
  if (header.isEmpty()) {
    panel->LoadContent(step->Content(), mode);
  } else {
    panel->LoadContent(header, mode);
    panel->LoadContent(step->Content(), TKRVLineMode::NextLine);
  }
  if (authoring_ && dynamic_cast<rt::RichEdit*>(panel->View())) step->SetView(panel->View());
  if (step->WaitsForCheck()) {
    exerciseState_ = esWaitingInput;
  } else if (step->Pause()) {
    exerciseState_ = esPaused;
  } else {
    return false;
  }
  return true;
}

bool TKRVProblem::RevealStep(const QString& name) {
  if (problemType_ != ptGuided) return true;
  auto* step = dynamic_cast<TKRVStep*>(FindElement(name));
  if (step && step->HasDetour()) {
    step->SetDetourTaken(true);
    if (TKRVFramePanel* panel = layoutManager_->FramePanelOf(*step->Window())) panel->FocusLastContent();
    controller_->PushDetourStep(*step);
    TKRVDetour& detour = step->Detour();
    bool stopped = false;
    for (int i = 0; i < detour.Count() && !stopped; ++i) {
      detour.SetPosition(i);
      stopped = DisplayStep(detour.GetItem(i), {}, i == 0);
    }
    if (!stopped) exerciseState_ = esPaused;
  }
  DoChange();
  return true;
}

void TKRVProblem::GoToStep(const QString& target) {
  if (target.isEmpty()) exerciseState_ = esWaitingHint;
}

int TKRVProblem::ProgressPercent() const {
  return exerciseState_ == esComplete ? 100 : controller_->ProgressPercent();
}

void TKRVProblem::GetStepNames(QStringList& names) const { controller_->GetStepNames(names); }

void TKRVProblem::StepDestroyed(TKRVStep& step) {
  if (currentStep_ == &step) currentStep_ = nullptr;
  if (controller_) controller_->ForgetDetourStep(step);
  if (objectManager_) {
    for (int i = 0; i < objectManager_->ControlCount(); ++i)
      if (objectManager_->Controls(i)->step == &step) objectManager_->Controls(i)->step = nullptr;
  }
}

}  // namespace krv
