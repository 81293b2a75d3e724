#include "document/window.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

#include "document/detour.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/window_manager.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"
#include "platform/errors.h"

namespace krv {

TKRVWindow::TKRVWindow(TKRVWindowManager* manager) : TKRVElement(manager) {}

TKRVWindow::~TKRVWindow() = default;

void TKRVWindow::ReadXML(const xml::Element& element) {
  unread_.KeepUnread(UnreadPartsScope::Read(element, [&] { ReadSteps(element); }));
}

void TKRVWindow::ReadSteps(const xml::Element& element) {
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "step")) {
      UnreadPartsScope::KeepChild(child);
      continue;
    }
    auto step = std::make_unique<TKRVStep>(this);
    try {
      step->SetName(child.attribute(u"name"));
    } catch (const KrvError& error) {
      if (TKRVProblem* problem = Problem()) problem->AddWarning(QString::fromUtf8(error.what()));
      // Not a step of the exercise, but the author's text all the same.
      UnreadPartsScope::KeepChild(child, KeptChildLine::AlreadyLogged);
      continue;
    }
    step->ReadXML(child);
    steps_.push_back(std::move(step));
  }
}

void TKRVWindow::WriteXML(xml::Element element) {
  element.setAttribute(QStringLiteral("name"), Name());
  for (const auto& step : steps_) {
    if (!step->Removed()) step->WriteXML(element.appendElement(QStringLiteral("step")));
  }
  unread_.WriteUnread(element);
}

bool TKRVWindow::Written() const {
  return !pastedAlong_ || std::any_of(steps_.begin(), steps_.end(), [](const auto& step) { return !step->Removed(); });
}

void TKRVWindow::ElementNameChanged(const QString& oldName, const QString& newName) {
  for (const auto& step : steps_) step->ElementNameChanged(oldName, newName);
}

void TKRVWindow::ObjectNameChanged(const QString& oldName, const QString& newName) {
  for (const auto& step : steps_) step->ObjectNameChanged(oldName, newName);
}

void TKRVWindow::ElementDeleted(const QString& name) {
  for (const auto& step : steps_) step->ElementDeleted(name);
}

void TKRVWindow::ClearUndo() {
  for (const auto& step : steps_) step->ClearUndo();
}

int TKRVWindow::IndexOfStep(const QString& name) const {
  for (int i = 0; i < StepCount(); ++i)
    if (steps_[i]->Name().compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int TKRVWindow::IndexOf(const TKRVStep& step) const {
  for (int i = 0; i < StepCount(); ++i)
    if (steps_[i].get() == &step) return i;
  return -1;
}

TKRVStep& TKRVWindow::AddStep(const QString& name, TKRVStep* before) {
  TKRVProblem* problem = Problem();
  if (problem && problem->FindElement(name))
    throw KrvError(QStringLiteral("Element with the name %1 already exists.").arg(name));
  auto step = std::make_unique<TKRVStep>(this);
  step->SetName(name);
  const int index = before ? IndexOf(*before) : -1;
  auto position = index < 0 ? steps_.end() : steps_.begin() + index;
  return **steps_.insert(position, std::move(step));
}

TKRVStep& TKRVWindow::FindOrAddStep(const QString& name) {
  const int index = IndexOfStep(name);
  return index >= 0 ? *steps_[index] : AddStep(name);
}

void TKRVWindow::MoveStep(int from, int to) {
  auto step = std::move(steps_.at(from));
  steps_.erase(steps_.begin() + from);
  steps_.insert(steps_.begin() + std::clamp(to, 0, StepCount()), std::move(step));
}

void TKRVWindow::DeleteStep(TKRVStep& step) {
  const int index = IndexOf(step);
  if (index < 0) return;
  const QString name = step.Name();
  steps_.erase(steps_.begin() + index);  // the step unregisters its name
  if (TKRVProblem* problem = Problem(); problem && !name.isEmpty()) problem->ElementDeleted(name);
}

void TKRVWindow::FreeSteps(const std::unordered_set<const TKRVStep*>& steps) {
  const auto kept = std::stable_partition(steps_.begin(), steps_.end(),
                                          [&steps](const auto& step) { return !steps.contains(step.get()); });
  // The list is whole again before any step's end is run.
  std::vector<std::unique_ptr<TKRVStep>> freed(std::make_move_iterator(kept), std::make_move_iterator(steps_.end()));
  steps_.erase(kept, steps_.end());
}

void TKRVWindow::ElementsDeleted(const QStringList& names) {
  for (const auto& step : steps_) step->ElementsDeleted(names);
}

TKRVStep* TKRVWindow::FindDetourOwner(const QString& name) const {
  for (const auto& step : steps_)
    if (step->HasDetour() && step->Detour().IndexOf(name) >= 0) return step.get();
  return nullptr;
}

void TKRVWindow::SortSteps(const QStringList& displayNames) {
  // Each step placed goes right after those placed before it, and the steps no display
  // places keep their order after them. A name two steps share finds the first of them
  // as the list stands at that moment: a step placed already comes before the others.
  Placing placing;
  for (const auto& step : steps_) {
    const QString key = step->Name().toCaseFolded();
    if (!placing.firstListed.contains(key)) placing.firstListed.insert(key, step.get());
  }
  for (const QString& name : displayNames) {
    if (TKRVStep* step = placing.Find(name)) Place(*step, 0, placing);
  }
  std::unordered_map<const TKRVStep*, std::size_t> indexes;
  for (std::size_t i = 0; i < steps_.size(); ++i) indexes.emplace(steps_[i].get(), i);
  std::vector<std::unique_ptr<TKRVStep>> sorted;
  sorted.reserve(steps_.size());
  for (const TKRVStep* step : placing.order) sorted.push_back(std::move(steps_[indexes.at(step)]));
  for (auto& step : steps_) {
    if (step) sorted.push_back(std::move(step));
  }
  steps_ = std::move(sorted);
}

// A step already placed in this sort (a detour listing itself or an owner further
// up) is left where it is, so that cyclic detours end.
void TKRVWindow::Place(TKRVStep& step, unsigned level, Placing& placing) {
  if (!placing.placed.insert(&step).second) {
    if (TKRVProblem* problem = Problem())
      problem->Log(QStringLiteral("Step <%1> is listed again in the detours of window <%2>.").arg(step.Name(), Name()));
    return;
  }
  placing.order.push_back(&step);
  const QString key = step.Name().toCaseFolded();
  if (!placing.firstPlaced.contains(key)) placing.firstPlaced.insert(key, &step);
  step.SetDetourLevel(level);
  if (!step.HasDetour()) return;
  const TKRVDetour& detour = step.Detour();
  for (int i = 0; i < detour.Count(); ++i) {
    if (TKRVStep* next = placing.Find(detour.GetItem(i))) Place(*next, level + 1, placing);
  }
}

TKRVStep* TKRVWindow::Placing::Find(const QString& name) const {
  const QString key = name.toCaseFolded();
  TKRVStep* step = firstPlaced.value(key);
  return step ? step : firstListed.value(key);
}

}  // namespace krv
