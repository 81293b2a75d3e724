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
#include "document/shown_text_budget.h"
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

// The frames' views took their steps unformatted while the exercise displayed: a
// geometry query lays each one out once.
void layOutFrameViews(TKRVLayoutManager& layouts) {
  for (int i = 0; i < layouts.FrameCount(); ++i)
    if (TKRVFramePanel* panel = layouts.Frames(i).Panel())
      if (rt::RichView* view = panel->View()) view->documentHeight();
}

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
  objectManager_->ClosePopupPanels();
  // Values restored from review data stay; new ones are drawn for the rest.
  objectManager_->GenerateValues();
  randomValues_ = versionMode_ != 3 && HasRandomVariables();
  mergedSteps_.clear();

  host.RemoveFramePanels();
  if (testMode_ && !IsTestItem()) {
    ShowNotTestItemNotice(host);
    exerciseState_ = esNotStarted;
    PlaceArrowMarker();
    DoChange();
  } else {
    layoutManager_->BuildPanels(host);
    NextStep();
    if (reviewMode_) ReplayToReviewStep();
  }
  layOutFrameViews(*layoutManager_);
  UpdateLayout();

  if (editingDisplay_) {
    // Steps whose text went into an editor that already showed another step become
    // part of that step.
    if (windowManager_->HasDetours()) {
      for (const QString& name : std::as_const(mergedSteps_)) {
        controller_->RemoveDisplay(name);
        if (TKRVStep* step = windowManager_->FindStep(name)) windowManager_->DeleteStep(*step);
      }
    } else {
      // Sorted once rather than after every display that goes, and the steps go in one pass.
      controller_->RemoveDisplays(mergedSteps_);
      DeleteSteps(mergedSteps_);
    }
    mergedSteps_.clear();
    currentStep_ = nullptr;
  }
}

void TKRVProblem::ShowNotTestItemNotice(TKRVFrameHost& host) {
  QWidget* widget = host.HostWidget();
  if (!widget) return;
  auto* notice = new QLabel(QStringLiteral("This problem can not be displayed as a test item."), widget);
  notice->setObjectName(QStringLiteral("notTestItemNotice"));
  notice->move(10, 10);
  notice->adjustSize();
  notice->show();
}

void TKRVProblem::ReplayToReviewStep() {
  if (!reviewStep_.isEmpty()) {
    if (AnyAnswered()) changedMark_ = true;
    allCorrect_ = true;
    while (currentStep_ && currentStep_->Name().compare(reviewStep_, Qt::CaseInsensitive) != 0) {
      objectManager_->ReplayFinish();
      if (exerciseState_ == esComplete) break;
      attempted_ = true;
      if (!ReplayNextStep()) break;
    }
    if (reviewState_ == esPaused) {
      ReplayPause();
      DoChange();
    } else if (reviewState_ == esWaitingInput) {
      tries_ = reviewTries_;
    }
  }
  if (tries_ > 0) attempted_ = true;
  if (reviewing_ && exerciseState_ != esComplete) {
    objectManager_->ReplayFinish();
    allCorrect_ = false;
    DoChange();
  }
}

bool TKRVProblem::ReplayNextStep() {
  const TKRVStep* before = currentStep_;
  NextStep();
  const bool actionsLeft = controller_->Index() < controller_->ActionCount() || controller_->DetourDepth() > 0;
  return currentStep_ != before || actionsLeft;
}

void TKRVProblem::ReplayPause() {
  objectManager_->ReplayFinish();
  objectManager_->ClearControls();
  exerciseState_ = esPaused;
}

namespace {

// Puts the try count back when Restart ends, also when it raises.
class TriesKeeper {
 public:
  explicit TriesKeeper(int& tries) : tries_(tries), kept_(tries) {}
  ~TriesKeeper() { tries_ = kept_; }
  TriesKeeper(const TriesKeeper&) = delete;
  TriesKeeper& operator=(const TriesKeeper&) = delete;

 private:
  int& tries_;
  int kept_;
};

}  // namespace

void TKRVProblem::Restart(TKRVFrameHost& host) {
  const TriesKeeper keepTries(tries_);
  const int state = exerciseState_;
  const TKRVStep* step = currentStep_;
  const FlagScope restarting(restarting_);
  reviewState_ = esNotStarted;
  ResetScore();

  BindFrameHost(host);
  currentStep_ = nullptr;
  host.RemoveFramePanels();
  layoutManager_->BuildPanels(host);
  controller_->Rewind();
  windowManager_->Reset();
  objectManager_->ResetAnswerStates();
  ClearSocPoints();
  groupPoints_.clear();
  NextStep();

  if (!reviewMode_) return;
  // Replays to where the student was: the remembered step, or the end when done.
  const auto reached = [&] { return state == esComplete ? exerciseState_ == esComplete : !step || currentStep_ == step; };
  while (!reached()) {
    objectManager_->ReplayFinish();
    if (exerciseState_ == esComplete || !ReplayNextStep()) break;
  }
  if (state == esPaused) ReplayPause();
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
  // A question locked for its detour ends as the final wrong answer it was.
  if (finishAfterDetour_) objectManager_->ShowHeldAnswers();
  finishAfterDetour_ = false;
  objectManager_->ClearControls();
  if (exerciseState_ == esWaitingInput && currentStep_ && currentStep_->Pause()) {
    exerciseState_ = esPaused;  // the student reads the step before going on
  } else {
    while (!controller_->Advance()) {
    }
  }
  // What follows places the focus by where the controls are.
  layOutFrameViews(*layoutManager_);
  if (unroll_) objectManager_->RefreshGraphControls();
  if (reviewing_ && !reviewMode_) {
    // A finished attempt shown read-only: what the student answered is graded and locked.
    allCorrect_ = true;
    objectManager_->ReplayFinish();
  }
  RefreshFocus();
  DoChange();
}

bool TKRVProblem::CheckAnswers() {
  checkMade_ = true;
  ++tries_;
  attempted_ = true;
  return objectManager_->CheckAnswers();
}

void TKRVProblem::FinishAnswers() { objectManager_->FinishAllAnswers(); }

bool TKRVProblem::AllAnswersCorrect() { return objectManager_->AnswersCode() == 0; }

void TKRVProblem::StoreResponses() { objectManager_->StoreAllResponses(); }

void TKRVProblem::StartOver() {
  tries_ = 0;
  objectManager_->ClearAllAnswers();
  DoChange();
}

void TKRVProblem::RefreshFocus() {
  if (HostVisible(HostPanel()) && !reviewing_) FocusFirstControl();
  HighlightFocusedFrame();
  UpdateLayout();
}

void TKRVProblem::HighlightFocusedFrame() {
  try {
    if (exerciseState_ == esWaitingInput) {
      const QWidget* focused = nullptr;
      for (int i = 0; i < objectManager_->ControlCount() && !focused; ++i) {
        TKRVControlInfo& record = *objectManager_->Controls(i);
        if (!objectManager_->CanFocus(record)) continue;
        const QWidget* control = record.object->GetWinControl(record);
        // The window's focus widget: the focus it has, or will have once activated.
        const QWidget* focus = control->window()->focusWidget();
        if (focus && (focus == control || control->isAncestorOf(focus))) focused = control;
      }
      HighlightFrameOf(focused);
    }
  } catch (const std::exception&) {
    // A frame left in its old colour is no reason to stop the exercise.
  }
  PlaceArrowMarker();
}

void TKRVProblem::HighlightFrameOf(const QWidget* control) { layoutManager_->HighlightFrame(control); }

bool TKRVProblem::PlacedInOpenDetour(const TKRVControlInfo& record) const {
  TKRVStep* helped = controller_->TopDetourStep();
  if (!helped || !record.step) return false;
  TKRVDetour& detour = helped->Detour();
  for (int i = 0; i < detour.Count(); ++i) {
    if (FindElement(detour.GetItem(i)) == record.step) return true;
  }
  return false;
}

void TKRVProblem::FocusFirstControl() {
  try {
    // The first is the leftmost of the topmost line, among the open detour's questions
    // while one of them waits: the detour is where the student is led.
    const auto first = [this](bool inDetour) {
      TKRVControlInfo* best = nullptr;
      int bestLeft = 32000;
      int bestTop = 32000;
      int bestBottom = 32000;
      for (int i = 0; i < objectManager_->ControlCount(); ++i) {
        TKRVControlInfo& record = *objectManager_->Controls(i);
        if (!objectManager_->CanFocus(record) || (inDetour && !PlacedInOpenDetour(record))) continue;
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
      return best;
    };
    TKRVControlInfo* best = first(true);
    if (!best) best = first(false);
    if (best) {
      objectManager_->Focus(*best);
      HighlightFrameOf(best->object->GetWinControl(*best));
    }
  } catch (const std::exception&) {
    // Focus is a convenience: a control that cannot take it is left alone.
  }
}

void TKRVProblem::UpdateLayout() {
  if (TKRVFrameHost* host = FrameHost()) {
    layoutManager_->Arrange(*host);
    layoutManager_->UpdateScrollBars(false);
  }
  PlaceArrowMarker();
}

namespace {

// The widget of a frame panel: the panel itself when it is one, else its view.
QWidget* PanelWidget(TKRVFramePanel& panel) {
  if (auto* widget = qobject_cast<QWidget*>(panel.PanelObject())) return widget;
  return panel.View();
}

}  // namespace

QWidget* TKRVProblem::ArrowMarker() const { return arrowMarker_; }

void TKRVProblem::SetArrowMarker(QWidget* marker) { arrowMarker_ = marker; }

void TKRVProblem::PlaceArrowMarker() {
  QWidget* marker = arrowMarker_;
  if (!marker) return;
  try {
    QWidget* control = nullptr;
    int offset = 0;
    bool found = false;
    if (exerciseState_ == esWaitingInput) objectManager_->FocusedMarkerOffset(control, offset, found);
    TKRVFramePanel* panel = found ? layoutManager_->FramePanelHolding(control) : nullptr;
    QWidget* frame = panel ? PanelWidget(*panel) : nullptr;
    const QPoint focusPoint = control ? control->mapToGlobal(QPoint(0, offset)) : QPoint();
    // The marker leaves with a control scrolled out of its frame's sight.
    if (!frame || !frame->rect().contains(QPoint(0, frame->mapFromGlobal(focusPoint).y()))) {
      marker->hide();
      return;
    }
    // Both points in the coordinates of the marker's parent (the screen's for a
    // top-level marker).
    const auto local = [marker](const QPoint& global) {
      return marker->parentWidget() ? marker->parentWidget()->mapFromGlobal(global) : global;
    };
    const int left = local(frame->mapToGlobal(QPoint(0, 0))).x() - ArrowMarkerOffset();
    const int focusY = local(focusPoint).y();
    marker->move(left, focusY - marker->height() / 2);
    marker->show();
    marker->raise();
  } catch (const std::exception&) {
    marker->hide();
  }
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
  const ShownTextBudgetScope shown(this);  // the header and the page together
  const TKRVLineMode mode = detourStart ? TKRVLineMode::NextLine : step->NewLine();
  TKRVFramePanel* panel = layoutManager_->FramePanelOf(*step->Window());
  if (!panel) throw KrvError(QStringLiteral("Could not find window for step <%1>.").arg(name));
  // The builder edits all steps of a window as one text: a clearing step must not
  // throw away the text of the steps before it.
  const bool editsWindow = EditingDisplay() && dynamic_cast<rt::RichEdit*>(panel->View());
  if (step->Clear() && !editsWindow) panel->ClearContent();
  if (header.isEmpty()) {
    panel->LoadContent(step->Content(), mode);
  } else {
    panel->LoadContent(header, mode);
    panel->LoadContent(step->Content(), TKRVLineMode::NextLine);
  }
  if (authoring_ && dynamic_cast<rt::RichEdit*>(panel->View())) step->SetView(panel->View());
  checkMade_ = false;
  if (step->WaitsForCheck()) {
    exerciseState_ = esWaitingInput;
  } else if (step->Pause()) {
    exerciseState_ = esPaused;
  } else {
    return false;
  }
  return true;
}

void TKRVProblem::RenderStepsForPrint(const std::vector<rt::RichView*>& views) {
  for (int i = 0; i < controller_->ActionCount() && currentStep_; ++i) {
    const auto* display = dynamic_cast<const TKRVDisplayAction*>(&controller_->GetAction(i));
    if (display && !PrintStep(views, display->StepName(), false)) break;
  }
  for (rt::RichView* view : views) {
    if (!view) continue;
    ReplaceErrorLabels(*view);
    view->format();
  }
}

bool TKRVProblem::PrintStep(const std::vector<rt::RichView*>& views, const QString& name, bool detourStart) {
  auto* step = dynamic_cast<TKRVStep*>(FindElement(name));
  if (!step) return true;
  AppendStepForPrint(views, *step, detourStart ? TKRVLineMode::NextLine : step->NewLine());
  if (step == currentStep_) return false;
  // A detour the student opened follows its step, its own opened detours inside it.
  if (step->DetourTaken() && step->HasDetour()) {
    TKRVDetour& detour = step->Detour();
    for (int i = 0; i < detour.Count(); ++i) {
      if (!PrintStep(views, detour.GetItem(i), i == 0)) return false;
    }
  }
  return true;
}

void TKRVProblem::AppendStepForPrint(const std::vector<rt::RichView*>& views, TKRVStep& step, TKRVLineMode mode) {
  for (int frame = 0; frame < layoutManager_->FrameCount() && frame < static_cast<int>(views.size()); ++frame) {
    rt::RichView* view = views[frame];
    if (!view || layoutManager_->Frames(frame).Window() != step.Window()) continue;
    if (step.Clear()) view->clear();
    LoadContent(*view, step.Content(), false, mode);
    return;
  }
}

bool TKRVProblem::RevealStep(const QString& name) {
  if (problemType_ != ptGuided) return true;
  auto* step = dynamic_cast<TKRVStep*>(FindElement(name));
  if (step && step->HasDetour()) OpenDetour(*step);
  DoChange();
  return true;
}

void TKRVProblem::OpenDetour(TKRVStep& step) {
  TKRVDetour& detour = step.Detour();
  if (step.DetourTaken()) {
    // Opened again: its steps are shown again from the first, and the questions they
    // hold are asked anew rather than twice.
    objectManager_->DropWaitingControls([this, &detour](const TKRVStep* placedIn) {
      for (int i = 0; i < detour.Count(); ++i) {
        if (FindElement(detour.GetItem(i)) == placedIn) return true;
      }
      return false;
    });
  }
  step.SetDetourTaken(true);
  if (TKRVFramePanel* panel = layoutManager_->FramePanelOf(*step.Window())) panel->FocusLastContent();
  controller_->PushDetourStep(step);
  bool stopped = false;
  for (int i = 0; i < detour.Count() && !stopped; ++i) {
    detour.SetPosition(i);
    stopped = DisplayStep(detour.GetItem(i), {}, i == 0);
  }
  if (!stopped) exerciseState_ = esPaused;
  // The student is led into the detour: its first question takes the keys.
  if (HostVisible(HostPanel()) && !reviewing_) FocusFirstControl();
}

bool TKRVProblem::ContinueAfterDetour() {
  TKRVStep* question = controller_->BottomDetourStep();
  // A question locked for its detour waits for nothing, but its detour still ends here.
  if (exerciseState_ != esPaused || !question || (!objectManager_->AnswersWaiting() && !finishAfterDetour_))
    return false;
  bool stop = false;
  while (controller_->ContinueDetour(stop) && !stop) {
  }
  if (!stop) {
    // The detour is over: its question is current again, with the tries it had.
    currentStep_ = question;
    question->SetWaitsForCheck(true);
    exerciseState_ = esWaitingInput;
    if (finishAfterDetour_) {
      // Its tries were used up before the detour (the correct answers were shown).
      objectManager_->FinishAllAnswers();
      NextStep();
      return true;
    }
  }
  RefreshFocus();
  DoChange();
  return true;
}

bool TKRVProblem::DetourOpen() const { return controller_->DetourDepth() > 0; }

void TKRVProblem::GoToStep(const QString& target) {
  if (target.isEmpty()) exerciseState_ = esWaitingHint;
}

int TKRVProblem::ProgressPercent() const {
  return exerciseState_ == esComplete ? 100 : controller_->ProgressPercent();
}

void TKRVProblem::GetStepNames(QStringList& names) const { controller_->GetStepNames(names); }

void TKRVProblem::StepDestroyed(TKRVStep& step) {
  if (forgottenSteps_ && forgottenSteps_->contains(&step)) return;
  ForgetSteps([&step](const TKRVStep* other) { return other == &step; });
}

void TKRVProblem::ForgetSteps(const std::function<bool(const TKRVStep*)>& going) {
  if (currentStep_ && going(currentStep_)) currentStep_ = nullptr;
  if (controller_) controller_->ForgetDetourSteps(going);
  if (objectManager_) {
    for (int i = 0; i < objectManager_->ControlCount(); ++i) {
      TKRVControlInfo& record = *objectManager_->Controls(i);
      if (record.step && going(record.step)) record.step = nullptr;
    }
  }
}

void TKRVProblem::DeleteSteps(const QStringList& names) {
  const std::vector<TKRVStep*> found = windowManager_->FindSteps(names);
  const std::unordered_set<const TKRVStep*> going(found.begin(), found.end());
  QStringList goneNames;
  for (const TKRVStep* step : found) {
    if (!step->Name().isEmpty()) goneNames << step->Name();
  }
  ForgetSteps([&going](const TKRVStep* step) { return going.contains(step); });
  forgottenSteps_ = &going;
  try {
    windowManager_->FreeSteps(going);
  } catch (...) {
    forgottenSteps_ = nullptr;
    throw;
  }
  forgottenSteps_ = nullptr;
  ElementsDeleted(goneNames);
}

}  // namespace krv
