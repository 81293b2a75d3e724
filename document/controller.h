#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "document/element.h"

namespace krv {

class TKRVStep;

// One entry of the display list.
class TKRVAction : public TKRVElement {
 public:
  using TKRVElement::TKRVElement;
  virtual QString Describe() const = 0;
  // Returns true when the exercise must stop after the action.
  virtual bool Execute() = 0;
};

// Shows one step (the "display" element with its "step" attribute).
class TKRVDisplayAction : public TKRVAction {
 public:
  using TKRVAction::TKRVAction;
  const QString& StepName() const { return stepName_; }
  void SetStepName(const QString& name) { stepName_ = name; }

  QString Describe() const override { return stepName_; }
  // True when the step pauses, waits for Check Answer or is missing.
  bool Execute() override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;

 private:
  QString stepName_;
};

// What the student sees next (the "controller" element): the display list, the
// index of the next action and the stack of steps whose detours are open.
class TKRVController : public TKRVElement {
 public:
  explicit TKRVController(TKRVElement* owner);
  ~TKRVController() override;

  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Reset() override { Rewind(); }
  void ElementNameChanged(const QString& oldName, const QString& newName) override;

  // Index 0 and no open detour.
  void Rewind();
  // Shows the next step: of the innermost open detour first, else of the next
  // action. Returns true when the exercise must stop; at the end of the list the
  // exercise is complete (in test mode it waits for Check Answer).
  bool Advance();

  int ActionCount() const { return static_cast<int>(actions_.size()); }
  TKRVAction& GetAction(int index) const { return *actions_.at(index); }
  TKRVDisplayAction& AddDisplay(const QString& stepName);
  // Index of the first display action of that step in any letter case; -1 when none.
  int IndexOfDisplay(const QString& stepName) const;
  // Frees the action, then the document sorts its steps again.
  void DeleteAction(int index);
  void RemoveDisplay(const QString& stepName);
  // RemoveDisplay for each name in one pass, then one sort; for documents without
  // detours, whose sort comes out the same whichever display goes first.
  void RemoveDisplays(const QStringList& stepNames);
  void GetStepNames(QStringList& names) const;

  int Index() const { return index_; }
  // index x 100 / (actions + 1), halves to even.
  int ProgressPercent() const;

  // A detour opened again moves to the top: each step is on the stack once.
  void PushDetourStep(TKRVStep& step) {
    std::erase(detourStack_, &step);
    detourStack_.push_back(&step);
  }
  TKRVStep* TopDetourStep() const { return detourStack_.empty() ? nullptr : detourStack_.back(); }
  void PopDetourStep() {
    if (!detourStack_.empty()) detourStack_.pop_back();
  }
  int DetourDepth() const { return static_cast<int>(detourStack_.size()); }
  // The step whose detour was opened first of those still open; null when none is.
  TKRVStep* BottomDetourStep() const { return detourStack_.empty() ? nullptr : detourStack_.front(); }
  // Takes a step that is being freed off the detour stack.
  // Drops the open detours of the steps `going` picks.
  void ForgetDetourSteps(const std::function<bool(const TKRVStep*)>& going) { std::erase_if(detourStack_, going); }
  // Shows the next step of the innermost open detour that has one, closing
  // finished detours; false when none is left.
  bool ContinueDetour(bool& stop);

 private:

  std::vector<std::unique_ptr<TKRVAction>> actions_;
  int index_ = 0;
  std::vector<TKRVStep*> detourStack_;
};

}  // namespace krv
