#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "document/child_reader.h"
#include "document/object_kinds.h"
#include "platform/xml/node.h"

class QIODevice;
class QImage;
class QWidget;

namespace krv {

class UnreadParts;

namespace rt {
class ControlItem;
class RichView;
}  // namespace rt

class TKRVObjectManager;
class TKRVProblem;
class TKRVVariableFacts;
class Variant;
struct TKRVControlInfo;

// The process-wide copy-comments switch (off at start): while it is on, objects
// read without instructor comments take their comments as instructor comments.
bool CopyComments();
void SetCopyComments(bool on);

// True for a name an object may bear: an ASCII letter or "_", then ASCII letters,
// digits and "_".
bool IsValidObjectName(QStringView name);

// Base of every object an exercise embeds in its rich text or keeps behind it:
// variables, formulas, answer fields, graphs, figures... It carries the object's
// name, its document and the four attributes every object element has, and the one
// virtual interface through which the document and the object manager drive all
// kinds alike. Its own operations give neutral answers (not an answer object, no
// value, nothing to show); each kind overrides what it supports.
//
// An object is owned by its document's object manager, or by whoever made it
// without one (a dialog's working copy). Live controls it creates are its own and
// are deleted with it.
class TKRVNamedObject {
 public:
  // Kinds pass their kind and the element name they are stored under.
  TKRVNamedObject(ObjectKind kind, QString tag);
  virtual ~TKRVNamedObject();
  TKRVNamedObject(const TKRVNamedObject&) = delete;
  TKRVNamedObject& operator=(const TKRVNamedObject&) = delete;

  ObjectKind Kind() const { return kind_; }
  const QString& Tag() const { return tag_; }
  const QString& Name() const { return name_; }
  // Renames the object. An invalid name raises "''%s'' is not a valid component
  // name", a name another object of the same manager bears (in any letter case)
  // "A component named %s already exists"; either leaves the old name. When the
  // name changed from a non-empty one, the document hears of it
  // (`TKRVProblem::ObjectNameChanged`) so that references follow.
  void SetName(const QString& name);
  // Raises what SetName would raise for the name, without renaming.
  void CheckName(const QString& name) const;

  TKRVProblem* Problem() const { return problem_; }
  // The object manager of the object's document; null without a document.
  TKRVObjectManager* ObjectManager() const;

  const QString& Comments() const { return comments_; }
  void SetComments(const QString& text) { comments_ = text; }
  const QString& InstructorComments() const { return instructorComments_; }
  void SetInstructorComments(const QString& text) { instructorComments_ = text; }
  bool Common() const { return common_; }
  void SetCommon(bool common) { common_ = common; }
  // For a copy made while importing from another exercise: the name it had there.
  const QString& SourceName() const { return sourceName_; }
  void SetSourceName(const QString& name) { sourceName_ = name; }
  // Deleted from the text by the author but kept for undo: not written.
  bool Removed() const { return removed_; }
  void SetRemoved(bool removed) { removed_ = removed; }
  // Brought into the exercise by a paste: it leaves when that paste is undone and
  // nothing else uses it.
  bool PastedAlong() const { return pastedAlong_; }
  void SetPastedAlong(bool along) { pastedAlong_ = along; }
  // The "points" attribute; 0 or less leaves the kind's default.
  int Points() const { return points_; }
  void SetPoints(int points) { points_ = points; }
  int GetPoints() { return points_ > 0 ? points_ : DefaultPoints(); }
  // Points earned by the last check.
  double Score() const { return score_; }
  void SetScore(double score) { score_ = score; }
  // Lines logged while the object parsed its own XML (`LoadFromStream`); null before.
  QStringList* ParseLog() const { return parseLog_.get(); }

  // Tries allowed by the document's problem type: 3 for exercises and samples, 2
  // for guided solutions and socratic exercises.
  int DefaultMaxTries() const;
  // The nearest rich view among the control and its parents; null when none.
  static rt::RichView* FindRichView(QWidget* control);
  // `NewControl`, and the control that comes back becomes the object's own.
  QWidget* CreateControl(rt::RichView& view, const QStringList& dataLines, const QString& property);

  // Takes the content (not the name) of an object of the same kind through its XML;
  // an object of another kind is ignored.
  void Assign(TKRVNamedObject& source);
  // The object's element (its tag as root) as an XML document.
  void SaveToStream(QIODevice& stream);
  // `Clear`, then reads an element written by `SaveToStream`. A root that is not
  // the object's tag logs "[Error] Root element is not a " + tag and raises
  // TKRVParseException; text that is not XML raises xml::ParseError.
  void LoadFromStream(QIODevice& stream);
  // Logs "[Error] " + text and raises TKRVParseException with the text.
  [[noreturn]] void ParseError(const QString& text);

  // The virtual interface. "info" is the record of one control placed for the object.
  virtual bool ShowStillWrongMessage();
  virtual QString GetReference();  // "~" + name
  virtual void ValidationError(const QString& message, const QString& related);
  virtual void SetProblem(TKRVProblem* problem);
  virtual QString GetOutputText();
  virtual QString GetResponseText();
  virtual void ElementNameChanged(const QString& oldName, const QString& newName);
  virtual bool IsCorrect();
  virtual bool IsDone();
  virtual void Rerandomize();
  virtual int DefaultPoints();
  // The base reads and writes "comments", "instructorcomments", "common" and
  // "points"; kinds call it first. The manager writes "name" before.
  virtual void ReadXML(const xml::Element& element);
  // Reads what the element's start gives (its attributes) and returns the reader of its
  // children, which are handed to it one at a time as the text is parsed. Kinds that
  // read child by child (ReadsChildByChild) make one; the others read their element
  // whole with ReadXML.
  virtual std::unique_ptr<ChildReader> OpenXML(const xml::Element& element);
  virtual void WriteXML(xml::Element element);
  // ReadXML, keeping what the kind's reader did not take (children of tags it does not
  // know, numbers and flags that do not read); WriteXML, putting those back.
  void ReadElement(const xml::Element& element);
  void WriteElement(xml::Element element);
  virtual void ReadLegacyText(const QString& text);
  virtual void ReadLegacyLines(const QStringList& lines, int& offset);
  // `RefreshControl` for the item's control; its offset becomes the item's
  // vertical shift in pixels.
  virtual void UpdateRVItem(rt::RichView& view, rt::ControlItem& item);
  virtual void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset);
  virtual void AddMetaEntries();
  virtual void Generate();
  virtual void ResetValues();
  virtual void Clear();
  virtual void Reset();
  virtual void ResetAnswerState();
  // The live control of the object for a control item; the base raises, as a kind
  // that appears in rich text must make its own.
  virtual QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property);
  virtual int MaxTries();
  virtual bool TakesPart(TKRVControlInfo& info);
  virtual bool IsEmpty(TKRVControlInfo& info);
  virtual int CheckAnswer(TKRVControlInfo& info);
  virtual void StoreResponse(TKRVControlInfo& info);
  virtual void ShowCorrectAnswer(TKRVControlInfo& info);
  virtual void ClearAnswer(TKRVControlInfo& info);
  virtual void RestoreAnswer(TKRVControlInfo& info);
  virtual void ClearUndo(TKRVControlInfo& info);
  virtual bool ShowWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult);
  virtual bool ShowDefaultWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult);
  virtual bool ShowRightMessage(TKRVControlInfo& info);
  virtual void Finish(TKRVControlInfo& info);
  virtual void ImportValue(TKRVProblem& other);
  // A new "data" element appended to the node, or a null element for no state.
  virtual xml::Element SaveState(xml::Element node);
  virtual void LoadState(const xml::Element& data);
  virtual void ObjectNameChanged(const QString& oldName, const QString& newName);
  // Property names compare without regard to letter case; the empty name is the
  // object itself. An unknown name raises "%s is not a property of object %s.".
  virtual bool HasProperty(const QString& property);
  virtual void GetProperty(const QString& property, Variant& value);
  virtual QString GetPropertyText(const QString& property);
  // The variable's facts; null for every other kind. References ask it at every use,
  // where a cast across the variable's bases would cost more than the lookup itself.
  virtual TKRVVariableFacts* VariableFacts() { return nullptr; }
  virtual void GetPropertyValue(const QString& property, Variant& value);
  virtual QWidget* GetWinControl(TKRVControlInfo& info);
  // Where the arrow marker points inside a control: half its height.
  virtual void GetMarkerOffset(QWidget* control, int& offset, bool& found);
  virtual bool IsOutputObject();
  // A picture of one placed control for printing: the control rendered, or a red
  // crossed box of the record's size when it has no control.
  virtual QImage PaintToBitmap(TKRVControlInfo& info);
  virtual void FinishOnLeave(TKRVControlInfo& info);
  virtual void AddFormats(QStringList& formats);

 protected:
  // The object's own parse log, made when missing; `StartParseLog` empties it.
  QStringList& OwnParseLog();
  void StartParseLog();

 private:
  friend class TKRVObjectManager;

  ObjectKind kind_;
  QString tag_;
  QString name_;
  QString comments_;
  QString instructorComments_;
  std::unique_ptr<QStringList> parseLog_;
  std::unique_ptr<UnreadParts> unreadParts_;
  bool common_ = false;
  QString sourceName_;
  bool pastedAlong_ = false;
  bool removed_ = false;
  int points_ = 0;
  double score_ = 0;
  TKRVProblem* problem_ = nullptr;
  // The manager that holds the object; null for an ownerless object.
  TKRVObjectManager* holder_ = nullptr;
  std::vector<QPointer<QWidget>> controls_;
};

}  // namespace krv
