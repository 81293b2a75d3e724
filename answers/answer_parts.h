#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "document/message.h"
#include "expr/solution.h"
#include "platform/xml/node.h"

namespace krv {

class TKRVProblem;

// The correct answers, feedback messages and tries setting every answer object keeps,
// and keeps in the same XML: the "maxtries" attribute, "solution" elements (text in
// an "expr" child), "msgright" (shown with the correct-answer look), "defmsgwrong"
// and the conditional "msgwrong" messages, in order.
class TKRVAnswerParts {
 public:
  explicit TKRVAnswerParts(TKRVProblem* problem = nullptr) : problem_(problem) {}

  // Makes the messages that reading and InsertWrongMessage create; unset, a plain
  // message bound to the document.
  std::function<std::unique_ptr<TKRVMessage>()> CreateMessage;

  void SetProblem(TKRVProblem* problem);
  // The source's tries setting and deep copies of its solutions and messages.
  void Assign(const TKRVAnswerParts& source);
  // Drops every solution and message; the tries setting stays.
  void Clear();

  // The "maxtries" setting; 0 or less stands for the problem type's default.
  int MaxTriesSetting() const { return maxTries_; }
  void SetMaxTriesSetting(int tries) { maxTries_ = tries; }
  int TriesAllowed(int defaultTries) const { return maxTries_ > 0 ? maxTries_ : defaultTries; }
  // A missing or bad attribute reads as 0; only a setting above 0 is written.
  void ReadMaxTries(const xml::Element& element);
  void WriteMaxTries(xml::Element element) const;

  int SolutionCount() const { return static_cast<int>(solutions_.size()); }
  TKRVSolution& GetSolution(int index) { return *solutions_.at(index); }
  const TKRVSolution& GetSolution(int index) const { return *solutions_.at(index); }
  // A new solution with the text at the index; a negative or too large index appends.
  TKRVSolution& InsertSolution(int index, const QString& text);
  void DeleteSolution(int index);
  // The source texts joined by CR LF.
  QString SolutionTexts() const;

  // Created on first use.
  TKRVMessage& RightMessage();
  TKRVMessage& DefaultWrongMessage();
  bool HasRightMessage() const { return right_ != nullptr; }
  bool HasDefaultWrongMessage() const { return defaultWrong_ != nullptr; }
  int WrongMessageCount() const { return static_cast<int>(wrong_.size()); }
  TKRVMessage& GetWrongMessage(int index) { return *wrong_.at(index); }
  // A negative or too large index appends.
  void InsertWrongMessage(int index, std::unique_ptr<TKRVMessage> message);
  // Every step entry of that name, in every message.
  void RenameStep(const QString& oldName, const QString& newName);

  // Reads one child of the object's element when it is a solution or a message and
  // says whether it was. A "msgwrong" without steps and condition is dropped unless
  // `keepEmptyWrong`.
  bool ReadChild(const xml::Element& child, bool keepEmptyWrong);
  // Whether ReadChild reads children of the tag: an object's own reader leaves them be.
  static bool ReadsChild(const QString& tag);
  // Every child of the element: solutions and messages are read, other elements
  // skipped, nodes that are no elements logged.
  void ReadChildren(const xml::Element& element, bool keepEmptyWrong);
  // Every solution, "msgright" and "defmsgwrong" when they have steps, every "msgwrong".
  void WriteChildren(xml::Element element) const;

  // Shows the first conditional wrong message whose condition holds (one without
  // steps counts too); false and result 0 when none holds.
  bool ShowConditionalWrongMessage(bool modal, int& popupResult);
  // The default wrong message when it has steps; false and result 0 otherwise.
  bool ShowDefaultWrongMessage(bool modal, int& popupResult);
  // The first conditional wrong message that holds, else the default one.
  bool ShowWrongMessage(bool modal, int& popupResult);
  // The right message, modally, when it has steps.
  bool ShowRightMessage();

 private:
  std::unique_ptr<TKRVMessage> NewMessage() const;
  std::unique_ptr<TKRVSolution> NewSolution(const QString& text) const;

  TKRVProblem* problem_;
  int maxTries_ = 0;
  std::vector<std::unique_ptr<TKRVSolution>> solutions_;
  std::vector<std::unique_ptr<TKRVMessage>> wrong_;
  std::unique_ptr<TKRVMessage> right_;
  std::unique_ptr<TKRVMessage> defaultWrong_;
};

// The flags of the check contract: done (locked or showing the correct answer),
// correct (the last check found it right) and responded (it took a response since
// the last reset).
struct TKRVAnswerFlags {
  bool done = false;
  bool correct = false;
  bool responded = false;

  // Reset, a cleared answer or a retry: nothing answered, nothing finished.
  void Clear() { done = correct = responded = false; }
  // The display was rebuilt: open again, the response to be taken anew.
  void ResetDone() { done = responded = false; }
};

// The rich-text control item that shows an object's property ("output" or
// "response") in feedback: <control br="0" data="name='S1.output'"/>.
QString AnswerControlRVXML(const QString& objectName, const QString& property);

// Property names compare without regard to letter case.
bool SamePropertyName(const QString& property, const char* name);
// True for "response", "output", "correct" and "incorrect": the properties every
// answer object has besides itself.
bool IsAnswerProperty(const QString& property);

}  // namespace krv
