/*
 * Keeps a step's detour as an ordered list of names and carries it to and from XML. Searching,
 * removing and renaming ignore letter case, yet the list may hold the same name more than once, so
 * removing and renaming go through every entry. Loading adds to the entries already held.
 */
#include "document/detour.h"

#include <algorithm>

#include "document/problem.h"
#include "document/step.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"

namespace krv {

void TKRVDetour::AddStep(const QString& name) { items_.push_back(std::make_unique<TKRVDetourStep>(this, name)); }

void TKRVDetour::Delete(int index) { items_.erase(items_.begin() + index); }

int TKRVDetour::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TKRVDetour::Remove(const QString& name) {
  // Goes backwards because a deletion moves later entries down: with "A", "a", "B", removing "a"
  // deletes index 1, then 0, and skips none.
  for (int i = Count() - 1; i >= 0; --i)
    if (GetItem(i).compare(name, Qt::CaseInsensitive) == 0) Delete(i);
}

void TKRVDetour::RenameStep(const QString& oldName, const QString& newName) {
  for (const auto& item : items_)
    if (item->StepName().compare(oldName, Qt::CaseInsensitive) == 0) item->SetStepName(newName);
}

void TKRVDetour::LoadFromXML(const xml::Element& element) {
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "step")) {
      UnreadPartsScope::KeepChild(child);
      continue;
    }
    const QString name = child.attribute(u"name");
    AddStep(name);
    // A nameless entry still takes an index here, so positions after a save and reload can differ.
    if (name.isEmpty() && step_ && step_->Problem())
      step_->Problem()->AddWarning(
          QStringLiteral("A detour step of step %1 has no name: it is not written back").arg(step_->Name()));
  }
}

bool TKRVDetour::HasNamedStep() const {
  return std::any_of(items_.begin(), items_.end(), [](const auto& item) { return !item->StepName().isEmpty(); });
}

void TKRVDetour::SaveToXML(xml::Element element) const {
  for (const auto& item : items_)
    if (!item->StepName().isEmpty())
      element.appendElement(QStringLiteral("step")).setAttribute(QStringLiteral("name"), item->StepName());
}

}  // namespace krv
