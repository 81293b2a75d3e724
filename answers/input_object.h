#pragma once

#include <memory>

#include "answers/answer_parts.h"
#include "document/named_object.h"

namespace krv {

// Base of the answer objects that keep their solutions and messages in the shared
// form (fill-in, accounting table, essay, drawing grapher, the graph cursors). It
// carries the flags of the check contract: empty (no answer yet), done (locked or
// showing the correct answer), correct (the last check found it right) and
// responded (it took a response since the last reset). Each kind makes its control,
// computes its check code and gives its response and output.
class TKRVInputObject : public TKRVNamedObject {
 public:
  TKRVInputObject(ObjectKind kind, QString tag);

  int SolutionCount() const { return parts_.SolutionCount(); }
  TKRVSolution& GetSolution(int index) { return parts_.GetSolution(index); }
  TKRVMessage& RightMessage() { return parts_.RightMessage(); }
  TKRVMessage& DefaultWrongMessage() { return parts_.DefaultWrongMessage(); }
  int WrongMessageCount() const { return parts_.WrongMessageCount(); }
  TKRVMessage& GetWrongMessage(int index) { return parts_.GetWrongMessage(index); }
  // A null message is made by CreateMessage with no steps; a negative index appends.
  void InsertWrongMessage(int index, std::unique_ptr<TKRVMessage> message);
  TKRVAnswerParts& Parts() { return parts_; }

  // The "maxtries" setting; 0 or less stands for the problem type's default.
  int MaxTriesSetting() const { return parts_.MaxTriesSetting(); }
  void SetMaxTriesSetting(int tries) { parts_.SetMaxTriesSetting(tries); }
  bool Done() const { return flags_.done; }
  bool Correct() const { return flags_.correct; }
  bool Empty() const { return empty_; }
  bool Responded() const { return flags_.responded; }
  // Stores the flag; a change tells the document, which updates its buttons.
  void SetEmpty(bool empty);
  // After a control of the object changed its size: outside the builder it keeps
  // that size as its least, and the rich view holding it is formatted anew.
  void ControlResized(QWidget* control);

  // Source texts of the solutions, and their values as text, joined by CR LF; an
  // evaluation error propagates.
  QString GetSolutionTexts() const { return parts_.SolutionTexts(); }
  QString GetSolutionValues();
  // The student's response and the correct answer as shown to the student.
  virtual void GetResponse(Variant& value) = 0;
  virtual void GetOutput(Variant& value) = 0;
  // A new message bound to the document; kinds may make another kind of message.
  virtual std::unique_ptr<TKRVMessage> CreateMessage();

  void SetProblem(TKRVProblem* problem) override;
  QString GetOutputText() override;
  QString GetResponseText() override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  bool IsCorrect() override { return flags_.correct; }
  bool IsDone() override { return flags_.done; }
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Clear() override;
  void Reset() override;
  void ResetAnswerState() override;
  int MaxTries() override;
  bool TakesPart(TKRVControlInfo& info) override;
  bool IsEmpty(TKRVControlInfo& info) override;
  int CheckAnswer(TKRVControlInfo& info) override;
  void ShowCorrectAnswer(TKRVControlInfo& info) override;
  void ClearAnswer(TKRVControlInfo& info) override;
  void RestoreAnswer(TKRVControlInfo& info) override;
  bool ShowWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult) override;
  bool ShowDefaultWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult) override;
  bool ShowRightMessage(TKRVControlInfo& info) override;
  void Finish(TKRVControlInfo& info) override;
  bool HasProperty(const QString& property) override;
  void GetProperty(const QString& property, Variant& value) override;
  QString GetPropertyText(const QString& property) override;

 protected:
  void SetDone(bool done) { flags_.done = done; }
  void SetCorrect(bool correct) { flags_.correct = correct; }
  void SetResponded(bool responded) { flags_.responded = responded; }

 private:
  TKRVAnswerParts parts_;
  TKRVAnswerFlags flags_;
  bool empty_ = true;
};

}  // namespace krv
