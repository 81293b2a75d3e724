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

// The correct answers and feedback messages every answer object keeps, and keeps in
// the same XML: "solution" elements (text in an "expr" child), "msgright" (shown
// with the correct-answer look), "defmsgwrong" and the conditional "msgwrong"
// messages, in order.
class TKRVAnswerParts {
 public:
  explicit TKRVAnswerParts(TKRVProblem* problem = nullptr) : problem_(problem) {}

  // Makes the messages that reading and InsertWrongMessage create; unset, a plain
  // message bound to the document.
  std::function<std::unique_ptr<TKRVMessage>()> CreateMessage;

  void SetProblem(TKRVProblem* problem);
  // Deep copies of the source's solutions and messages.
  void Assign(const TKRVAnswerParts& source);
  // Drops every solution and message.
  void Clear();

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
  std::vector<std::unique_ptr<TKRVSolution>> solutions_;
  std::vector<std::unique_ptr<TKRVMessage>> wrong_;
  std::unique_ptr<TKRVMessage> right_;
  std::unique_ptr<TKRVMessage> defaultWrong_;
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
