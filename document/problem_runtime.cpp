// The part of the exercise document that shows steps as the exercise runs.
#include <QWidget>

#include "document/controller.h"
#include "document/detour.h"
#include "document/frame_panel.h"
#include "document/layout_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "platform/errors.h"
#include "platform/ui/presenter.h"

namespace krv {

bool TKRVProblem::DisplayStep(const QString& name, const QString& header, bool detourStart) {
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
}

void TKRVProblem::UpdateLayout() {
  if (auto* host = dynamic_cast<TKRVFrameHost*>(HostPanel())) layoutManager_->Arrange(*host);
}

}  // namespace krv
