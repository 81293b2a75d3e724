#pragma once

#include <QStringList>
#include <memory>
#include <unordered_set>
#include <vector>

#include "document/element.h"
#include "document/window.h"
#include "platform/xml/document.h"

namespace krv {

class TKRVStep;

// The exercise windows and their steps (the "windows" element).
class TKRVWindowManager : public TKRVElement {
 public:
  explicit TKRVWindowManager(TKRVElement* owner);
  ~TKRVWindowManager() override;

  // Takes the "window" children (any letter case). A window without a name, or
  // with a name another element has, cannot be found: it is kept as read and
  // written back after the others.
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  // Copies the content of the steps marked import from the other exercise.
  void ImportFrom(TKRVProblem& other) override;
  void ObjectNameChanged(const QString& oldName, const QString& newName) override;
  void ElementDeleted(const QString& name) override;
  void ClearUndo() override;
  // A new run: no detour has been taken.
  void Reset() override;

  TKRVWindow& AddWindow();
  int WindowCount() const { return static_cast<int>(windows_.size()); }
  TKRVWindow& GetWindow(int index) const { return *windows_.at(index); }
  TKRVWindow& Windows(int index) const { return GetWindow(index); }
  void DeleteStep(TKRVStep& step);
  // Searched from the last window to the first; in each, the first step of that
  // name in any letter case.
  TKRVStep* FindStep(const QString& name) const;
  // What FindStep finds for each name in turn, when every step found is gone
  // before the next name is looked up.
  std::vector<TKRVStep*> FindSteps(const QStringList& names) const;
  // Frees the steps, without telling the document.
  void FreeSteps(const std::unordered_set<const TKRVStep*>& steps);
  // ElementDeleted for each name.
  void ElementsDeleted(const QStringList& names);
  // The last window that no layout frame shows; null when none.
  TKRVWindow* LastUnplacedWindow() const;
  // A new window that no layout frame shows, named "Feedback" or, where that is
  // taken, "Feedback" and a number.
  TKRVWindow& AddFeedbackWindow();

  // Orders every window's steps by the controller's display list, each step's
  // detour steps right after it; the display actions of detour steps are dropped
  // first. Does nothing while a sort runs.
  void SortSteps();
  // Whether some step of a window has detour steps.
  bool HasDetours() const;

 private:
  std::vector<std::unique_ptr<TKRVWindow>> windows_;
  xml::Document unnamed_;  // root "kept": the windows that cannot be found by name
  bool sorting_ = false;
};

}  // namespace krv
