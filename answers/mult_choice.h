#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "platform/xml/kept_keywords.h"
#include "document/named_object.h"
#include "document/object_facts.h"

namespace krv {

class TKRVMessage;
class TKRVMultChoice;

// Label styles of the choices ("distractor").
enum { lsNone, lsLetter, lsNumber };

// One choice of a multiple choice: its rich-text body (a whole "rvxml" document as
// text), whether it is correct, whether it keeps its place when the choices are
// shuffled, whether the student ticked it (several-answers mode) and its own
// wrong-answer message ("msg").
class TKRVMCAnswer {
 public:
  explicit TKRVMCAnswer(TKRVMultChoice& owner);
  ~TKRVMCAnswer();

  TKRVMultChoice& Owner() const { return owner_; }
  // In single-answer mode, marking one answer correct unmarks the others.
  void SetCorrect(bool correct);
  // Where the answer is shown; -1 when it is not in the list.
  int DisplayIndex() const;
  TKRVMessage& Message() { return *message_; }

  QString Body;
  bool Fixed = false;
  bool Correct = false;
  bool Chosen = false;

 private:
  TKRVMultChoice& owner_;
  std::unique_ptr<TKRVMessage> message_;
};

// What the multiple choice needs of its live control (the choices in the text): the
// student's choice and the look of a finished or reopened answer. The control
// implements it; the engine never sees a widget.
class TKRVChoiceInput {
 public:
  // Display position of the chosen label in single-answer mode; -1 for none.
  virtual int SelectedPos() const = 0;
  virtual int ChoicePanelCount() const = 0;
  // The label at that display position is ticked (several-answers mode).
  virtual bool TickedAt(int position) const = 0;
  // Shows which choices were right and wrong; every label is locked.
  virtual void MarkAnswers() = 0;
  // Normal faces and enabled labels; `uncheck` also releases every label.
  virtual void ReopenChoices(bool uncheck) = 0;
  // The text of the control's hover popup and tooltip ("You answered A.").
  virtual void SetAnswerHint(const QString& text) = 0;
  // Forgets the edit history of every choice editor (builder only).
  virtual void ClearEditorUndo() = 0;

 protected:
  ~TKRVChoiceInput() = default;
};

// The multiple choice ("multchoice"): a list of choices shown as labelled rich-text
// bodies in columns. Each attempt shows the choices in a new order (fixed ones keep
// their places); the student picks one, or in several-answers mode ticks a set, and
// the check compares it with the correct flags.
class TKRVMultChoice : public TKRVNamedObject, public TKRVChoiceFacts {
 public:
  explicit TKRVMultChoice(ObjectKind kind = ObjectKind::MultChoice);
  ~TKRVMultChoice() override;

  // ---- The choices (builder) ----
  int AnswerCount() const { return static_cast<int>(answers_.size()); }
  TKRVMCAnswer& GetAnswer(int index) const { return *answers_.at(index); }
  int IndexOf(const TKRVMCAnswer& answer) const;
  // Appends (index -1) or inserts a new answer; the only answer of a list is correct.
  TKRVMCAnswer& AddAnswer(int index = -1);
  // A correct answer deleted passes the mark to the first one left.
  void DeleteAnswer(TKRVMCAnswer& answer);
  void MoveAnswerUp(TKRVMCAnswer& answer);
  void MoveAnswerDown(TKRVMCAnswer& answer);
  bool HasCorrectAnswer() const;
  void ClearAnswers();

  // ---- Settings ----
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns; }
  int LabelStyle() const { return labelStyle_; }
  void SetLabelStyle(int style) { labelStyle_ = style; }
  int MaxTriesAttr() const { return maxTriesAttr_; }
  void SetMaxTriesAttr(int tries) { maxTriesAttr_ = tries; }
  bool LabelsOnTop() const { return labelsOnTop_; }
  void SetLabelsOnTop(bool on) { labelsOnTop_ = on; }
  bool LabelCentred() const { return labelCentred_; }
  void SetLabelCentred(bool on) { labelCentred_ = on; }
  bool MultiAnswers() const { return multiAnswers_; }
  void SetMultiAnswers(bool on) { multiAnswers_ = on; }
  TKRVMessage& DefaultMessage() { return *defaultMessage_; }
  // Made on first use; it always has the correct style.
  TKRVMessage& RightMessage();

  // ---- Student state ----
  // Model index of the chosen answer in single-answer mode; -1 for none.
  int Selected() const { return selected_; }
  void SetSelected(int index) { selected_ = index; }
  bool Done() const { return done_; }
  void SetDone(bool done) { done_ = done; }
  bool CorrectFlag() const { return correctFlag_; }
  bool StateLoaded() const { return stateLoaded_; }

  // ---- Order and labels ----
  // Entry p is the model index of the answer shown at position p; empty until built.
  const std::vector<int>& Order() const { return order_; }
  // Shuffles the unfixed answers into the free positions, unless an order for this
  // many answers is kept; the identity in the builder's editing surface.
  void BuildDisplayOrder();
  // The model index of the last correct answer; 0 when none is.
  int CorrectIndex() const;
  int DisplayIndex(const TKRVMCAnswer& answer);
  // The answer shown at a position; null outside the list.
  TKRVMCAnswer* AnswerAt(int position);
  // "A", "3" or "the third choice" for the answer's display position.
  QString GetAnswerLabel(const TKRVMCAnswer& answer);
  QString LabelAt(int position) const;
  // "A." or "3." for the label buttons and the summary; empty without labels.
  QString LabelText(int position) const;
  QString CorrectLabels();
  QString ChosenLabels();
  // Single-answer mode names the MODEL index of the choice ("B" for the second
  // authored answer wherever it is shown); several answers give ChosenLabels.
  QString ResponseValue();
  // The body without its "rvxml" and "document" wrappers, its first item continuing
  // the line; empty for a body that is not rich text.
  QString InlineBody(const TKRVMCAnswer& answer) const;
  // The "hint" display and the hover popup: a table row per chosen answer.
  QString GetResponseSummaryXML();
  // "You answered A." once finished; empty without labels.
  QString AnswerHintText();
  // The final feedback when the last try is wrong.
  QString StillWrongText();

  // ---- Controls (mult_choice_controls.cpp) ----
  // Makes the control hold a panel per answer in display order, with bodies, labels
  // and marks from the model.
  void RebuildControl(QWidget* control);
  // Edited choice texts of a builder's control back into the answers.
  void StoreEditedAnswers(QWidget* control);
  // The builder's control was left: edited texts are stored and the object's other
  // controls rebuilt.
  void EditorExit(QWidget* control);
  // A label was clicked in the player.
  void ChoiceChanged();

  // TKRVChoiceFacts
  int ChoiceCount() const override { return AnswerCount(); }

  // TKRVNamedObject
  bool ShowStillWrongMessage() override;
  QString GetReference() override;
  void SetProblem(TKRVProblem* problem) override;
  QString GetOutputText() override;
  QString GetResponseText() override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  bool IsCorrect() override { return correctFlag_; }
  bool IsDone() override { return done_; }
  void Rerandomize() override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void UpdateRVItem(rt::RichView& view, rt::ControlItem& item) override;
  void Generate() override;
  void ResetValues() override;
  void Clear() override;
  void Reset() override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  int MaxTries() override;
  bool TakesPart(TKRVControlInfo& info) override;
  bool IsEmpty(TKRVControlInfo& info) override;
  int CheckAnswer(TKRVControlInfo& info) override;
  void StoreResponse(TKRVControlInfo& info) override;
  void ShowCorrectAnswer(TKRVControlInfo& info) override;
  void ClearAnswer(TKRVControlInfo& info) override;
  void RestoreAnswer(TKRVControlInfo& info) override;
  void ClearUndo(TKRVControlInfo& info) override;
  bool ShowWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult) override;
  bool ShowRightMessage(TKRVControlInfo& info) override;
  void Finish(TKRVControlInfo& info) override;
  xml::Element SaveState(xml::Element node) override;
  void LoadState(const xml::Element& data) override;
  void ObjectNameChanged(const QString& oldName, const QString& newName) override;
  bool HasProperty(const QString& property) override;
  void GetProperty(const QString& property, Variant& value) override;
  QString GetPropertyText(const QString& property) override;
  void GetMarkerOffset(QWidget* control, int& offset, bool& found) override;

 protected:
  bool DesignMode() const;

 private:
  static TKRVChoiceInput* InputOf(const TKRVControlInfo& info);
  // Labels of the correct answers in display order; empty when none is correct.
  QString OutputLabels();
  // Labels of the answers whose flag is set, in display order, joined by ", ".
  QString LabelsWhere(bool TKRVMCAnswer::*flag);
  // The "output" property: the correct labels, or the label of the correct answer.
  QString OutputProperty();
  // Stores the edited texts of every builder control of the object.
  void StoreAllEditedAnswers();
  void SyncOtherControls(QWidget* control);

  std::vector<std::unique_ptr<TKRVMCAnswer>> answers_;
  int columns_ = 1;
  int labelStyle_ = lsLetter;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords keywords_;
  int maxTriesAttr_ = 0;
  bool labelsOnTop_ = false;
  bool labelCentred_ = false;
  bool multiAnswers_ = false;
  std::vector<int> order_;
  int selected_ = -1;
  std::unique_ptr<TKRVMessage> defaultMessage_;
  std::unique_ptr<TKRVMessage> rightMessage_;
  bool done_ = false;
  bool correctFlag_ = false;
  bool stateLoaded_ = false;
  // The controls made for the object, told when it goes (they are deleted after it).
  std::vector<QPointer<QObject>> choiceControls_;
};

// The true/false question: a multiple choice of two fixed choices "True" and
// "False" without labels. It is written as a plain "multchoice" and reads back as one.
class TKRVTrueFalse : public TKRVMultChoice {
 public:
  TKRVTrueFalse();
};

// The body of a new choice of one paragraph of plain text, as the document writes it.
QString PlainChoiceBody(const QString& text);

// One line for each choice of the exercise's multiple choices that shows nothing (no
// text but blanks, no object): "M1: choice B is empty".
QStringList EmptyChoices(TKRVProblem& problem);

}  // namespace krv
