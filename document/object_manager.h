#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/element.h"
#include "document/child_reader.h"
#include "document/object_facts.h"
#include "document/object_kinds.h"
#include "document/object_name_index.h"
#include "document/unread_objects.h"

class QImage;
class QObject;
class QWidget;

namespace krv {

namespace rt {
class ControlItem;
class RichView;
}

class TKRVNamedObject;
class Variant;
struct TKRVControlInfo;
class TKRVStep;
struct TKRVObjectLookup;

// The process-wide unformatted-read switch, set by the expression engine while it
// evaluates with unformatted values: variables are then read through "unf".
bool UnformattedEvaluation();
void SetUnformattedEvaluation(bool on);

// Turns the unformatted-read switch on for its life, then puts back the state it
// found: an unformatted read nested in another leaves the outer one unformatted.
class ScopedUnformattedEvaluation {
 public:
  ScopedUnformattedEvaluation() : previous_(UnformattedEvaluation()) { SetUnformattedEvaluation(true); }
  ~ScopedUnformattedEvaluation() { SetUnformattedEvaluation(previous_); }
  ScopedUnformattedEvaluation(const ScopedUnformattedEvaluation&) = delete;
  ScopedUnformattedEvaluation& operator=(const ScopedUnformattedEvaluation&) = delete;

 private:
  bool previous_;
};

// The process-wide list of "tag=display name" lines the authoring hints name
// kinds by; empty until the builder fills it.
QStringList& TagDisplayNames();

// The position of its inclusion set that a variable of a group drew, so that the
// other variables of the group draw the same one.
struct TKRVGroupInfo {
  QString name;
  int chosenIndex = 0;
  int itemCount = 0;
};

class TKRVObjectManager;

// What a generation draws for each object of a document, worked out from the objects
// once and kept between generations, so that a draw reads a few compact records rather
// than the objects' constraints. The expression engine, which knows how variables draw,
// makes it (RegisterGenerationPlanMaker); without a maker every object generates itself.
class TKRVGenerationPlan {
 public:
  virtual ~TKRVGenerationPlan() = default;
  // Whether the plan still draws what the objects would: nothing it was made from was
  // added, removed, moved or edited since.
  virtual bool Holds(const TKRVObjectManager& objects) const = 0;
  // Generates the object at `index`, as its own Generate does: the same draws from the
  // random stream, the same values and the same failures.
  virtual void Generate(int index) = 0;
  // Generates the objects from `index` up to `end` (not included) as Generate does,
  // advancing `index` past each, as long as each draws without generating itself (and
  // so reads no clock and spends nothing); stops at the first that would, which is left
  // undone, and leaves `index` at an object whose draw throws.
  virtual void DrawPlannedRun(int& index, int end) = 0;
  // Empties every object's values as its Rerandomize (when `rerandomize`) and ResetValues
  // would; the list of groups aside.
  virtual void EmptyValues(bool rerandomize) = 0;
};
using TKRVGenerationPlanMaker = std::unique_ptr<TKRVGenerationPlan> (*)(TKRVObjectManager& objects);
void RegisterGenerationPlanMaker(TKRVGenerationPlanMaker maker);

// The registry of a document's named objects (the "objects" element): creates them
// from their tags, keeps them in one order, writes them back, finds them by name
// and by "name.property", gives new ones unique names, copies and deletes them, and
// passes the document's broadcasts to every object.
class TKRVObjectManager : public TKRVElement {
 public:
  explicit TKRVObjectManager(TKRVElement* owner);
  ~TKRVObjectManager() override;

  int ObjectCount() const { return static_cast<int>(objects_.size()); }
  TKRVNamedObject* Objects(int index) const { return objects_[index].get(); }
  // Moves on whenever an object is added to or removed from the list.
  std::uint64_t ObjectListEdits() const { return objectListEdits_; }
  // The object named by the text, compared without regard to letter case; a text
  // with a "." after its first character is cut at the first ".". Null when none.
  TKRVNamedObject* FindObject(QStringView text) const;
  TKRVNamedObject* FindObject(const QString& text) const { return FindObject(QStringView(text)); }
  // The object of exactly that name (any letter case); no cutting at ".".
  TKRVNamedObject* FindByName(QStringView name) const;
  // The prefix and the smallest number from 1 that names no object (nor an object
  // element kept because it did not read).
  QString UniqueName(const QString& prefix) const;
  // Appends every object with its name, in order.
  void ListObjects(std::vector<std::pair<QString, TKRVNamedObject*>>& list) const;
  // The distinct element names the objects (and the kept elements that did not read)
  // are written under, removed ones too, sorted without regard to letter case.
  QStringList ObjectKinds() const;
  // The same of the objects that are written (none that a delete or an undone paste
  // removed): the "objects" meta entry.
  QStringList WrittenObjectKinds() const;

  TKRVGroupInfo* FindGroup(const QString& name) const;
  void AddGroup(std::unique_ptr<TKRVGroupInfo> group);
  // Adds the group's choice in an entry left by an earlier pass, or a new one.
  const TKRVGroupInfo& AddGroup(const QString& name, int chosenIndex, int itemCount);
  bool HasGroups() const { return groupCount_ != 0; }
  // Emptied at the start of every generation pass; the entries are kept to be filled again.
  void ClearGroups() {
    groupCount_ = 0;
    ++groupEdits_;
  }
  // Moves on whenever a group is added or the groups are emptied.
  std::uint64_t GroupEdits() const { return groupEdits_; }

  // Creates an object of the kind named `name` (an empty name gives UniqueName of
  // the kind's prefix), placed just before `before`, or last. A name that is
  // invalid or taken raises, and no object is added.
  TKRVNamedObject* NewObject(ObjectKind kind, const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewVariable(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewInputField(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewXYCursor(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewArray(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewNumberLineCursor(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewMultChoice(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewTrueFalse(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewFormula(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewMathImage(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewFigure(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewFillIn(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewAccountingTable(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewSDGrapher(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewCollection(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewXYGraph(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewNumberLine(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewBarChart(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewPieChart(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewEssay(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewPopupStep(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewDetourLink(const QString& name = {}, TKRVNamedObject* before = nullptr);

  // A copy of the named object under the next free name of its kind, placed last;
  // none for drawing graphers, time lines and unknown names. A true/false question
  // copies as a plain multiple choice.
  TKRVNamedObject* CopyObject(const QString& name);
  // The same for variables only.
  TKRVNamedObject* CopyVariable(const QString& name);
  // A common copy of an object of another exercise, named after it ("V1_EX_1"),
  // that remembers the source's name; none for time lines.
  TKRVNamedObject* ImportCommonObject(TKRVNamedObject& source);
  // Clears the editors' undo when the object was ever placed in an editor, takes
  // the object's controls out of the text and frees the object. An unknown name
  // does nothing.
  void DeleteObject(const QString& name);
  // Deletes the object as a change the author can take back: in an editor's text a
  // "not found" label takes the place of each of its controls, so the editors keep
  // their undo, and the object's return (the delete undone) shows its controls again
  // at the next refresh. Controls outside editors go as with DeleteObject.
  void DeleteObjectLeavingMarks(const QString& name);

  // References "name" or "name.property": the name is cut at the first "." and
  // looked up without regard to letter case; a name no object bears raises
  // "Variable <%s> does not exist.". Variables are read through "unf" while the
  // unformatted-read switch is on; unless raw, a math-kind variable gives its
  // value as expression text.
  void GetValue(const QString& reference, bool raw, Variant& value);
  // The same through a lookup its caller keeps for the reference.
  void GetValue(const QString& reference, bool raw, Variant& value, TKRVObjectLookup& lookup);
  // The object a reference names (cut at the first "."), as FindObject finds it;
  // reuses what `lookup` found while it holds, else looks again and refills it.
  TKRVNamedObject* LookUp(const QString& reference, TKRVObjectLookup& lookup);
  QString GetText(const QString& reference);
  void GetPropertyValue(const QString& reference, Variant& value);

  // Broadcasts.
  void Reset() override;
  void ReadXML(const xml::Element& element) override;
  // One object's element of the "objects" element: an object that does not read is
  // left out with a warning and kept as written.
  void ReadObject(const xml::Element& element);
  // The start of an object's element of a kind read child by child: the object added,
  // named and its attributes read; its reader takes the children. Null for other kinds
  // and unknown tags. Raises, adding nothing, when the start does not read.
  std::unique_ptr<ChildReader> OpenObject(const xml::Element& element);
  void WriteXML(xml::Element element) override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  // Lets every common object take its value from the other exercise; a failure is
  // logged and the next object goes on.
  void ImportFrom(TKRVProblem& other) override;
  // While it runs, RenameOldName and RenameNewName give the pair.
  void ObjectNameChanged(const QString& oldName, const QString& newName) override;
  void ClearUndo() override;

  const QString& RenameOldName() const { return renameOldName_; }
  const QString& RenameNewName() const { return renameNewName_; }
  // The mark of this exercise on the text copied from it: unique across exercises
  // and processes, so that a paste tells its own exercise's text from another's.
  const QString& ClipboardSource();
  // The other exercise while the document imports steps from it; null otherwise.
  TKRVProblem* ImportSource() const { return importSource_; }
  void SetImportSource(TKRVProblem* source) { importSource_ = source; }

  // ---- Placed controls ----
  // The live control for a control item of `view`: `reference` is the item's stored
  // name (else the data's "name" line) and may be rewritten to an imported copy's
  // name; `data` holds "key=value" lines. A missing or failing object gives an error
  // label in authoring and preview, nothing in the player. Never raises.
  QWidget* CreateObjectControl(rt::RichView& view, QString& reference, const QString& data);
  // The data written for a placed control: CR LF "width=" and CR LF "height=" lines
  // for the non-zero sizes of its record; empty without a record.
  QString GetControlData(const QWidget* control) const;
  // Brings the placed controls of `view` up to date (only `control` when given):
  // error labels whose object now exists, or whose object's refresh failed before, get
  // its control again; objects update their items, and a control whose refresh raises
  // gives way to a white "!ERROR" label.
  void RefreshControls(rt::RichView& view, QWidget* control);
  // RefreshControls(view, none) after text was read into `view` while the exercise is
  // displayed, with the work the new text calls for: while the view's text is as the
  // last refresh of the whole text left it (`revisionBeforeReading`), only the control
  // items just `read` and the earlier ones that refresh did more for than update their
  // own control (records made or freed, a failure, an error label) are refreshed;
  // the others would come out as they are. Otherwise the whole text is.
  void RefreshReadControls(rt::RichView& view, std::uint64_t revisionBeforeReading,
                           const std::vector<rt::ControlItem*>& read);
  // RefreshControls(view, none) after text was appended to `view` while the exercise
  // runs, with the work the new text calls for: an item's refresh acts through the
  // record of its control, so while no record holds a control of `view` other than
  // those of the items just `read`, only these are refreshed; the others would come
  // out as they are. Otherwise the whole text is.
  void RefreshAppendedControls(rt::RichView& view, const std::vector<rt::ControlItem*>& read);
  // RefreshControls for every placed control of a grapher or a cursor.
  void RefreshGraphControls();
  // While one lives, a control that ends is no longer found, and its records go
  // with those of the others in one pass when the last one ends, instead of a pass
  // over every record for each control: for text whose controls end all at once.
  class ControlRemovals {
   public:
    explicit ControlRemovals(TKRVObjectManager& manager);
    ~ControlRemovals();
    ControlRemovals(const ControlRemovals&) = delete;
    ControlRemovals& operator=(const ControlRemovals&) = delete;

   private:
    TKRVObjectManager& manager_;
  };
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TKRVControlInfo* Controls(int index) const { return controls_[index].get(); }
  TKRVControlInfo* FindControlInfo(const QWidget* control) const;
  void ClearControls();
  void ClearSavedControls();
  // The authoring hint of a placed control.
  void UpdateHint(TKRVControlInfo& record);
  // Says why a control (or a part of one) shows "!ERROR" (an empty error: it shows none):
  // the error is its hint, after the object's name in the builder.
  void SetControlError(QWidget& control, const QString& error);
  // A placed record that waits for an answer: its object takes part and is not done.
  // A finished question (its correct answers shown) never answers again, also while a
  // detour keeps its controls on the page.
  static bool IsAnswerControl(TKRVControlInfo& record);
  bool CanFocus(const TKRVControlInfo& record);
  bool Focused(const TKRVControlInfo& record);
  void Focus(const TKRVControlInfo& record);
  // The windowed control of the first placed control that has the focus; null when none.
  QWidget* FocusedControl();
  // The record after `record` whose object takes part, wrapping round to the start
  // and stopping before `record`; null when no other qualifies. A record not in the
  // list counts as the first.
  TKRVControlInfo* NextAnswerControl(const TKRVControlInfo* record) const;
  // Focuses the answer control after `control`.
  void FocusNextControl(QWidget* control);
  // Where the arrow marker points in the focused answer control: the control
  // and its marker offset; none, 0 and false without a focused control.
  void FocusedMarkerOffset(QWidget*& control, int& offset, bool& found);
  // The print picture of a placed control; unchanged for a control without a record or object.
  void PaintControl(QWidget* control, QImage& bitmap);
  // The graph control of the first placed drawing grapher that is active; null when none.
  QWidget* ActiveDrawingGraph() const;
  // Closes the popups of every placed popup-step panel.
  void ClosePopupPanels();

  // `AddMetaEntries` of every object that is not removed.
  void GatherMetaEntries();
  double TotalScore() const;
  bool HasEssay() const;
  // The object of the first placed control that is an essay; null when none.
  TKRVNamedObject* FirstEssay() const;
  bool HasAccountingTable() const;
  // Whether every (some) placed control that takes part holds an answer.
  bool AllAnswered() const;
  bool AnyAnswered() const;
  // Whether some placed control still takes part: its question waits for Check Answer.
  bool AnswersWaiting() const;
  // A double-click on an object's control, passed on to the document's event.
  void ObjectDblClick(TKRVNamedObject& object, QWidget* control);
  // `ResetValues` of every array.
  void ResetArrayValues();

  // ---- Answer loops over the placed controls, in placement order ----
  // A participant is a placed record whose object takes part (`TakesPart`).
  // One Check Answer press (the document has counted the try): checks every
  // participant, shows the one feedback popup the first failing code calls for,
  // and on the last try the final feedback, the correct answers and the locked
  // controls. True when the exercise may move on.
  bool CheckAnswers();
  // Shows the current step's first conditional wrong-answer message whose
  // condition holds; false when none does.
  bool StepWrongMessage(bool modal, int& popupResult);
  // The final feedback popup (modal): the step's final message, or the correct
  // answers and the responses of the participants. Gives the popup's result.
  int BuildFeedback();
  // Ends a final wrong try: shows the correct answers (not in a socratic exercise)
  // and locks the participants and detour links; the document's all-correct mark is
  // cleared. When the student asked for help (123) and the detour opened, the
  // question is locked at once with the answers that were checked (`checked`, the
  // participants of the check; not what the detour placed since), and its correct
  // answers are put in when the exercise moves on (`ShowHeldAnswers`): false then,
  // true when finished now.
  bool FinishAfterWrong(int popupResult, const std::vector<TKRVControlInfo*>& checked);
  // Puts the correct answers into the controls locked for a detour, while they are
  // still placed; they are forgotten when the list of placed controls is emptied.
  void ShowHeldAnswers();
  // Takes the waiting answer controls placed for the steps that `of` picks out of the
  // list and disables them: a detour shown again places its questions anew.
  void DropWaitingControls(const std::function<bool(const TKRVStep*)>& of);
  // The participants' codes combined: 0 all right (or none), 1 all unanswered,
  // 8 some left for the instructor, else 5.
  int AnswersCode();
  void StoreAllResponses();
  void ClearAllAnswers();
  void RestoreAllAnswers();
  void FinishAllAnswers();
  void FinishOnLeaveAll();
  void RestoreSavedControls();
  void ReplayFinish();
  void GradeAll();
  void ResetAnswerStates();
  // Review data: values reset, then every child naming an object loads its state.
  void LoadStates(const xml::Element& element);
  void RecordAnswerStat(TKRVNamedObject& object, bool flag);
  // The status-line instruction for the participants.
  QString GetInstructionText(const QWidget* focus = nullptr);

  // ---- Value generation ----
  // Empties the group list, then every object's `ResetValues`.
  void ResetAllValues();
  // Every object's `Rerandomize`: new numbers even for restored values.
  void RerandomizeAll();
  // The generation loop (see GenerateValues in value_generation.h) without new
  // numbers for restored values; gives the passes run.
  int GenerateValues();
  // The same after RerandomizeAll, with new numbers even for restored values. Each object
  // is rerandomized and reset in one walk: a walk over thousands of objects costs a read
  // of each from memory.
  int GenerateNewValues();
  // The kept plan of generation, made anew when it no longer holds; null without a maker.
  TKRVGenerationPlan* GenerationPlan();

 private:
  QStringList Kinds(bool removedToo) const;
  friend class TKRVNamedObject;
  using ObjectList = std::vector<std::unique_ptr<TKRVNamedObject>>;

  TKRVNamedObject& ObjectOfReference(const QString& reference, QString& property) const;
  // Takes the object into the list at `position`, runs `prepare` on it and drops it
  // again when `prepare` raises.
  TKRVNamedObject* Adopt(std::unique_ptr<TKRVNamedObject> object, ObjectList::iterator position,
                         const std::function<void(TKRVNamedObject&)>& prepare);
  void Remove(TKRVNamedObject& object);
  // The copy-order rules of CopyObject and ImportCommonObject: a new object of the
  // first listed kind that the source is, named `name`, with the source's content.
  TKRVNamedObject* CopyAs(TKRVNamedObject& source, std::initializer_list<ObjectKind> order, const QString& name);
  // Called by TKRVNamedObject::SetName.
  void ValidateRename(const TKRVNamedObject& object, const QString& newName) const;
  void NameChanged(TKRVNamedObject& object, const QString& oldName, const QString& newName);
  // Files a new object, which has no name yet, under `name`; raises when the name is taken.
  void AddName(TKRVNamedObject& object, const QString& name);
  // Marks the name's last character among the name ends of its length.
  void MarkNameEnd(QStringView name);
  // The object a control item's name stands for, from the import source when one is
  // set; rewrites `reference` to an imported copy. Raises when it is missing in
  // authoring or preview; null in the player.
  TKRVNamedObject* ObjectForControl(const QString& objectName, const QString& property, QString& reference);
  // Puts a "not found" label in place of a control of the named object, in its item.
  void MarkMissing(QWidget& control, const QString& name);
  QWidget* NewErrorLabel(rt::RichView& view, const QString& reference, const QString& objectName,
                         bool hasObject) const;
  // Files the record of a control placed for an object (none for a "not found" label).
  TKRVControlInfo& AddControlRecord(QWidget& control, TKRVNamedObject* object, rt::RichView& view,
                                    const QString& property, int width, int height, const QString& error);
  // A refresh of the item's control raised: the error is logged and the white
  // "!ERROR" label, with the message as its hint, takes the control's place until a
  // later refresh makes the object's control again. Returns the label.
  QWidget* ShowRefreshError(rt::RichView& view, rt::ControlItem& item, TKRVControlInfo& record,
                            const QString& message);
  // Drops the records of a control that is being destroyed (of every control that
  // ended, with a null `control`).
  void ControlRemoved(const QObject* control);
  // One control item as RefreshControls refreshes it. True when the refresh did more
  // than bring the item's own control up to date: it made or freed records, failed,
  // or the item shows an error label; a later refresh of the text must do it again.
  bool RefreshControlItem(rt::RichView& view, rt::ControlItem& item);
  void RememberRefresh(rt::RichView& view, std::vector<rt::ControlItem*> again);
  // True when a record holds a control that may be one of `view`'s own items other
  // than those `read`.
  bool RecordsBeyond(const rt::RichView& view, const std::vector<rt::ControlItem*>& read) const;
  // The answer loops call objects that may take controls out of the text (and so
  // drop their records) or open popups; they walk a copy of the list and skip the
  // records that are gone.
  std::vector<TKRVControlInfo*> PlacedRecords() const;
  std::vector<TKRVControlInfo*> Participants() const;
  bool StillPlaced(const TKRVControlInfo* record) const;
  // The reaction to a wrong answer while a try remains or the try is final.
  bool ReactToWrongAnswer(int code, TKRVControlInfo* failing, const std::vector<TKRVControlInfo*>& checked,
                          int maxTries);
  // Shows the participants' correct answers (unless `showCorrect` is off) and
  // locks them and the detour links.
  void FinishRecords(bool showCorrect);

  ObjectList objects_;
  std::uint64_t objectListEdits_ = 0;
  UnreadObjects unread_;
  ObjectNameIndex byName_;
  // The last characters (lower-cased, to 7 bits) that names of each length end with, the
  // last entry for all longer names: a text that ends otherwise names no object, and a
  // "~" reference tries ever shorter names until one does. Marks of dropped names stay.
  static constexpr qsizetype kNameEndLengths = 16;
  std::array<std::bitset<128>, kNameEndLengths + 1> nameEnds_;
  std::vector<std::unique_ptr<TKRVControlInfo>> controls_;
  std::vector<std::unique_ptr<TKRVControlInfo>> savedControls_;
  // The records of a question locked for its detour, whose correct answers wait.
  std::vector<TKRVControlInfo*> heldForDetour_;
  // The first record of each control; rebuilt after records are dropped.
  mutable QHash<const QWidget*, TKRVControlInfo*> recordIndex_;
  mutable bool recordIndexValid_ = false;
  // Open ControlRemovals, and whether a control ended under them.
  int removalBatches_ = 0;
  bool removalsPending_ = false;
  // Counts of records made and of drops, to see what a refresh did.
  std::uint64_t recordsMade_ = 0;
  std::uint64_t recordsFreed_ = 0;
  // Per view, the revision of its text after its last whole refresh and the items that
  // refresh left to do again; dropped with the placed controls.
  struct RefreshMemo {
    std::uint64_t revision = 0;
    std::vector<rt::ControlItem*> again;
  };
  std::unordered_map<const rt::RichView*, RefreshMemo> refreshMemos_;
  // The groups of this pass are the first groupCount_ entries; those past them are left
  // from earlier passes, unseen.
  std::vector<std::unique_ptr<TKRVGroupInfo>> groups_;
  std::size_t groupCount_ = 0;
  std::uint64_t groupEdits_ = 0;
  std::unique_ptr<TKRVGenerationPlan> generationPlan_;
  // Context of the destroyed() connections of placed controls, so none outlives the manager.
  std::unique_ptr<QObject> controlWatch_;
  QString renameOldName_;
  QString renameNewName_;
  TKRVProblem* importSource_ = nullptr;
  // The objects that had a control placed in an editor, whose text may keep it for undo.
  std::unordered_set<const TKRVNamedObject*> placedInEditors_;
  QString clipboardSource_;
};

// TKRVObjectManager::SetControlError through the object's manager; without one the error
// is the control's hint alone.
void SetControlError(TKRVNamedObject& object, QWidget& control, const QString& error);

}  // namespace krv
