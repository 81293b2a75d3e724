#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/xml/node.h"

namespace krv {

class TKRVDetour;
class TKRVStep;

// One entry of a detour: the name of a step shown on the side path.
class TKRVDetourStep {
 public:
  TKRVDetourStep(TKRVDetour* detour, const QString& stepName) : detour_(detour), stepName_(stepName) {}
  TKRVDetour* Detour() const { return detour_; }
  const QString& StepName() const { return stepName_; }
  void SetStepName(const QString& name) { stepName_ = name; }

 private:
  TKRVDetour* detour_;
  QString stepName_;
};

// A step's side path in a guided solution: the names of further steps the student
// can open, and the position of the one shown last.
class TKRVDetour {
 public:
  explicit TKRVDetour(TKRVStep* step) : step_(step) {}

  TKRVStep* Step() const { return step_; }
  int Count() const { return static_cast<int>(items_.size()); }
  const QString& GetItem(int index) const { return items_.at(index)->StepName(); }
  void AddStep(const QString& name);
  void Delete(int index);
  // Index of the first entry of that name in any letter case; -1 when none.
  int IndexOf(const QString& name) const;
  void Remove(const QString& name);
  void RenameStep(const QString& oldName, const QString& newName);

  // The "step" children with their "name" attributes; nameless entries are read (with a
  // warning) but not written.
  void LoadFromXML(const xml::Element& element);
  void SaveToXML(xml::Element element) const;

  // Something to write: an entry with a name.
  bool HasNamedStep() const;

  int Position() const { return position_; }
  void SetPosition(int position) { position_ = position; }

 private:
  TKRVStep* step_;
  std::vector<std::unique_ptr<TKRVDetourStep>> items_;
  int position_ = 0;
};

}  // namespace krv
