/*
 * Decides which step is shown next. Each Advance shows one step, from the innermost open detour if
 * one has steps left, otherwise from the display list, and tells the caller whether to stop. The
 * list index counts the actions already run, while each detour keeps its own position in its step.
 * Step names are compared without regard to case, and removing displays makes the document sort
 * its steps again.
 */
#include "document/controller.h"

#include <QHash>

#include "document/detour.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/xml_readers.h"
#include "platform/rtl/float_format.h"
#include "platform/xml/unread_parts.h"

namespace krv {

bool TKRVDisplayAction::Execute() {
  TKRVProblem* problem = Problem();
  // With no document there is nothing to show, so the exercise stops.
  return !problem || problem->DisplayStep(stepName_, {}, false);
}

void TKRVDisplayAction::ElementNameChanged(const QString& oldName, const QString& newName) {
  if (stepName_.compare(oldName, Qt::CaseInsensitive) == 0) stepName_ = newName;
}

void TKRVDisplayAction::ReadXML(const xml::Element& element) {
  stepName_ = element.attribute(u"step");
  UnreadPartsScope::KeepChildren(element);
}

void TKRVDisplayAction::WriteXML(xml::Element element) { element.setAttribute(QStringLiteral("step"), stepName_); }

TKRVController::TKRVController(TKRVElement* owner) : TKRVElement(owner) {}

TKRVController::~TKRVController() = default;

void TKRVController::ReadXML(const xml::Element& element) {
  TKRVProblem* problem = Problem();
  for (xml::Node node = element.firstChild(); node; node = node.nextSibling()) {
    const xml::Element child = node.toElement();
    if (!child.isNull() && SameXmlName(child.name(), "display")) {
      actions_.push_back(std::make_unique<TKRVDisplayAction>(this));
      actions_.back()->ReadXML(child);
    } else {
      if (problem) problem->LogStrayNode(node);
      // With a document the stray node was logged just above, so the keeper is told not to report
      // it a second time.
      UnreadPartsScope::KeepChild(child, problem ? KeptChildLine::AlreadyLogged : KeptChildLine::Warning);
    }
  }
}

void TKRVController::WriteXML(xml::Element element) {
  for (const auto& action : actions_) action->WriteXML(element.appendElement(QStringLiteral("display")));
}

void TKRVController::ElementNameChanged(const QString& oldName, const QString& newName) {
  for (const auto& action : actions_) action->ElementNameChanged(oldName, newName);
}

void TKRVController::Rewind() {
  index_ = 0;
  detourStack_.clear();
}

TKRVDisplayAction& TKRVController::AddDisplay(const QString& stepName) {
  auto action = std::make_unique<TKRVDisplayAction>(this);
  action->SetStepName(stepName);
  // The reference stays valid when the vector grows, because the action itself lives on the heap;
  // it ends when the action is deleted.
  TKRVDisplayAction& added = *action;
  actions_.push_back(std::move(action));
  return added;
}

int TKRVController::IndexOfDisplay(const QString& stepName) const {
  for (int i = 0; i < ActionCount(); ++i) {
    const auto* display = dynamic_cast<const TKRVDisplayAction*>(actions_[i].get());
    if (display && display->StepName().compare(stepName, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

void TKRVController::DeleteAction(int index) {
  // The index must name an existing action; it is not checked here.
  actions_.erase(actions_.begin() + index);
  if (TKRVProblem* problem = Problem()) problem->SortSteps();
}

void TKRVController::RemoveDisplay(const QString& stepName) {
  const int index = IndexOfDisplay(stepName);
  if (index >= 0) DeleteAction(index);
}

void TKRVController::RemoveDisplays(const QStringList& stepNames) {
  // Counts how many displays to remove per name, so a name given twice removes two. Names S1 and
  // s1 against the list S1, S2, S1, S1 leave S2, S1.
  QHash<QString, int> left;
  for (const QString& name : stepNames) ++left[name.toCaseFolded()];
  const auto removed = std::erase_if(actions_, [&left](const std::unique_ptr<TKRVAction>& action) {
    const auto* display = dynamic_cast<const TKRVDisplayAction*>(action.get());
    const auto name = display ? left.find(display->StepName().toCaseFolded()) : left.end();
    if (name == left.end() || name.value() == 0) return false;
    --name.value();
    return true;
  });
  if (TKRVProblem* problem = Problem(); problem && removed > 0) problem->SortSteps();
}

void TKRVController::GetStepNames(QStringList& names) const {
  names.clear();
  for (const auto& action : actions_) names.append(action->Describe());
}

int TKRVController::ProgressPercent() const {
  // The extra one in the divisor keeps an empty list from dividing by zero and holds the last
  // action below 100: three actions, all run, give 75. With seven actions, index 1 is 12.5 and
  // gives 12, while index 3 is 37.5 and gives 38.
  return static_cast<int>(rtl::RoundHalfEven(index_ * 100.0 / (ActionCount() + 1)));
}

bool TKRVController::ContinueDetour(bool& stop) {
  TKRVProblem* problem = Problem();
  // A finished detour is popped and the loop tries the one beneath it, so closing an inner detour
  // resumes the outer one in the same call. An open detour needs a document here, which Advance
  // has checked beforehand.
  while (TKRVStep* top = TopDetourStep()) {
    TKRVDetour& detour = top->Detour();
    const int next = detour.Position() + 1;
    if (next < detour.Count()) {
      // The position moves before the step is shown, so code that runs during the display already
      // sees the new one.
      detour.SetPosition(next);
      stop = problem->DisplayStep(detour.GetItem(next), {}, false);
      return true;
    }
    PopDetourStep();
  }
  return false;
}

bool TKRVController::Advance() {
  TKRVProblem* problem = Problem();
  if (!problem) return true;
  // An open detour is walked to its end before the list goes on or ends: a detour of the
  // last step still shows its later steps.
  bool stop = false;
  if (ContinueDetour(stop)) return stop;
  // The end is noticed on the call after the last action; the index stays put, so further calls
  // end here again unless a detour opens.
  if (index_ >= ActionCount()) {
    problem->SetExerciseState(problem->TestMode() && !problem->Reviewing() ? esWaitingInput : esComplete);
    return true;
  }
  stop = actions_[index_]->Execute();
  ++index_;
  // In these modes a step's own wish to stop is ignored, so the caller can go on to the end of the
  // list.
  if (problem->TestMode() || problem->RenderAll()) return false;
  // Unrolling also passes over pauses, but stops as soon as the last action has run.
  if (problem->Unroll()) return index_ >= ActionCount();
  return stop;
}

}  // namespace krv
