#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_set>
#include <vector>

#include "document/element.h"
#include "platform/xml/kept_keywords.h"

namespace krv {

class TKRVStep;
class TKRVWindowManager;

// An exercise window: named, holding its steps in display order. A layout frame
// shows it.
class TKRVWindow : public TKRVElement {
 public:
  explicit TKRVWindow(TKRVWindowManager* manager);
  ~TKRVWindow() override;

  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  void ObjectNameChanged(const QString& oldName, const QString& newName) override;
  void ElementDeleted(const QString& name) override;
  void ClearUndo() override;

  int StepCount() const { return static_cast<int>(steps_.size()); }
  TKRVStep& GetStep(int index) const { return *steps_.at(index); }
  // Index of the first step of that name in any letter case; -1 when none.
  int IndexOfStep(const QString& name) const;
  // Raises "Element with the name %s already exists." when the document has an
  // element of that name; else inserts the new step before `before` (appends it
  // when `before` is null or not in this window).
  TKRVStep& AddStep(const QString& name, TKRVStep* before = nullptr);
  TKRVStep& FindOrAddStep(const QString& name);
  void MoveStep(int from, int to);
  // Frees the step, then tells the whole document that its name is gone.
  void DeleteStep(TKRVStep& step);
  // Frees those of the steps that are this window's, without telling the document.
  void FreeSteps(const std::unordered_set<const TKRVStep*>& steps);
  // ElementDeleted for each name.
  void ElementsDeleted(const QStringList& names);
  // A window a paste made to hold the feedback steps it brought along: it is
  // written only while one of its steps is, so that Undo of the paste leaves none.
  bool PastedAlong() const { return pastedAlong_; }
  void SetPastedAlong(bool along) { pastedAlong_ = along; }
  bool Written() const;
  // The first step whose detour lists the name (guided solutions only).
  TKRVStep* FindDetourOwner(const QString& name) const;
  // Orders the steps by the display names, each step's detour steps right after it.
  void SortSteps(const QStringList& displayNames);

 private:
  // One sort: the steps in the order they are placed, and by case-folded name the
  // first step placed and the first step of the list.
  struct Placing {
    // The step a name finds as the list stands while steps move to the front.
    TKRVStep* Find(const QString& name) const;

    std::vector<TKRVStep*> order;
    std::unordered_set<const TKRVStep*> placed;
    QHash<QString, TKRVStep*> firstPlaced;
    QHash<QString, TKRVStep*> firstListed;
  };
  void ReadSteps(const xml::Element& element);
  int IndexOf(const TKRVStep& step) const;
  void Place(TKRVStep& step, unsigned level, Placing& placing);

  std::vector<std::unique_ptr<TKRVStep>> steps_;
  KeptKeywords unread_;  // the children of its element no reader knows
  bool pastedAlong_ = false;
};

}  // namespace krv
