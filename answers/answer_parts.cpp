/*
 * Holds an answer object's solutions and messages, moves them to and from XML, and picks which
 * message to show after a check. Reading, inserting and copying all build their parts through
 * NewSolution and NewMessage, so each part starts with the same settings and the current problem
 * or the owner's message class. Showing a message relies on list order: the conditional wrong
 * messages are tried from the front, and the default one is the fallback.
 */
#include "answers/answer_parts.h"

#include "document/problem.h"
#include "document/xml_readers.h"

namespace krv {

namespace {

template <typename Item>
void insertAt(std::vector<std::unique_ptr<Item>>& list, int index, std::unique_ptr<Item> item) {
  // An index outside the list means the end: with three items, -1 and 7 both become 3, while 3
  // itself is already the append position.
  if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
  list.insert(list.begin() + index, std::move(item));
}

bool hasSteps(const std::unique_ptr<TKRVMessage>& message) { return message && message->StepCount() > 0; }

}  // namespace

std::unique_ptr<TKRVMessage> TKRVAnswerParts::NewMessage() const {
  // The hook lets an owner supply its own message class, such as one whose condition reads table
  // cells. It has to be set before reading or copying, since messages already made keep their
  // class.
  return CreateMessage ? CreateMessage() : std::make_unique<TKRVMessage>(problem_);
}

std::unique_ptr<TKRVSolution> TKRVAnswerParts::NewSolution(const QString& text) const {
  auto solution = std::make_unique<TKRVSolution>(problem_, text);
  // Both flags are set here because Assign copies only a solution's text and relies on this
  // function for the rest.
  solution->EmptyIsZero = true;
  solution->ExpandReferences = true;
  return solution;
}

// Parts keep their own problem pointer, so a change has to reach each existing one; later parts
// take it from problem_.
void TKRVAnswerParts::SetProblem(TKRVProblem* problem) {
  problem_ = problem;
  for (auto& solution : solutions_) solution->SetProblem(problem);
  for (auto& message : wrong_) message->SetProblem(problem);
  if (right_) right_->SetProblem(problem);
  if (defaultWrong_) defaultWrong_->SetProblem(problem);
}

void TKRVAnswerParts::Assign(const TKRVAnswerParts& source) {
  // Without this test, assigning an object to itself would clear the solutions and messages before
  // they could be copied.
  if (&source == this) return;
  Clear();
  maxTries_ = source.maxTries_;
  for (const auto& solution : source.solutions_) solutions_.push_back(NewSolution(solution->Text()));
  auto copyOf = [this](const TKRVMessage& message) {
    // The copy is made by this object's hook, not the source's, so it gets the message class that
    // suits its new owner.
    std::unique_ptr<TKRVMessage> copy = NewMessage();
    copy->Assign(message);
    // Binds the copy to this object's problem, which may differ from the source's.
    copy->SetProblem(problem_);
    copy->SetCorrectStyle(message.CorrectStyle());
    return copy;
  };
  for (const auto& message : source.wrong_) wrong_.push_back(copyOf(*message));
  if (source.right_) right_ = copyOf(*source.right_);
  if (source.defaultWrong_) defaultWrong_ = copyOf(*source.defaultWrong_);
}

void TKRVAnswerParts::Clear() {
  solutions_.clear();
  wrong_.clear();
  right_.reset();
  defaultWrong_.reset();
}

void TKRVAnswerParts::ReadMaxTries(const xml::Element& element) {
  maxTries_ = XmlStrToInt(element.attribute(u"maxtries"), 0);
}

void TKRVAnswerParts::WriteMaxTries(xml::Element element) const {
  if (maxTries_ > 0) element.setAttribute(QStringLiteral("maxtries"), QString::number(maxTries_));
}

TKRVSolution& TKRVAnswerParts::InsertSolution(int index, const QString& text) {
  std::unique_ptr<TKRVSolution> solution = NewSolution(text);
  // The reference is taken before the pointer is moved into the list; it stays valid because the
  // list moves pointers, not the solutions themselves.
  TKRVSolution& inserted = *solution;
  insertAt(solutions_, index, std::move(solution));
  return inserted;
}

void TKRVAnswerParts::DeleteSolution(int index) {
  if (index >= 0 && index < SolutionCount()) solutions_.erase(solutions_.begin() + index);
}

QString TKRVAnswerParts::SolutionTexts() const {
  QStringList texts;
  for (const auto& solution : solutions_) texts << solution->Text();
  return texts.join(QStringLiteral("\r\n"));
}

TKRVMessage& TKRVAnswerParts::RightMessage() {
  // Asking for the message creates it, after which HasRightMessage is true even if no step is ever
  // added. Such an empty message is neither shown nor written.
  if (!right_) {
    right_ = NewMessage();
    right_->SetCorrectStyle(true);
  }
  return *right_;
}

TKRVMessage& TKRVAnswerParts::DefaultWrongMessage() {
  if (!defaultWrong_) defaultWrong_ = NewMessage();
  return *defaultWrong_;
}

void TKRVAnswerParts::InsertWrongMessage(int index, std::unique_ptr<TKRVMessage> message) {
  if (!message) message = NewMessage();
  insertAt(wrong_, index, std::move(message));
}

void TKRVAnswerParts::RenameStep(const QString& oldName, const QString& newName) {
  if (right_) right_->RenameStep(oldName, newName);
  if (defaultWrong_) defaultWrong_->RenameStep(oldName, newName);
  for (auto& message : wrong_) message->RenameStep(oldName, newName);
}

// The tags here must match the branches of ReadChild, or an owner's reader would skip an element
// that nobody reads, or handle one twice.
bool TKRVAnswerParts::ReadsChild(const QString& tag) {
  return SameXmlName(tag, "solution") || SameXmlName(tag, "msgright") || SameXmlName(tag, "defmsgwrong") ||
         SameXmlName(tag, "msgwrong");
}

bool TKRVAnswerParts::ReadChild(const xml::Element& child, bool keepEmptyWrong) {
  const QString name = child.name();
  if (SameXmlName(name, "solution")) {
    std::unique_ptr<TKRVSolution> solution = NewSolution({});
    solution->LoadFromXML(child);
    solutions_.push_back(std::move(solution));
  } else if (SameXmlName(name, "msgright")) {
    // A repeated element loads into the same message object, whereas each "solution" and
    // "msgwrong" adds a new entry.
    RightMessage().LoadFromXML(child);
  } else if (SameXmlName(name, "defmsgwrong")) {
    DefaultWrongMessage().LoadFromXML(child);
  } else if (SameXmlName(name, "msgwrong")) {
    std::unique_ptr<TKRVMessage> message = NewMessage();
    message->LoadFromXML(child);
    if (keepEmptyWrong || message->StepCount() > 0 || !message->Condition().isEmpty())
      wrong_.push_back(std::move(message));
  } else {
    return false;
  }
  return true;
}

void TKRVAnswerParts::ReadChildren(const xml::Element& element, bool keepEmptyWrong) {
  for (xml::Node node = element.firstChild(); node; node = node.nextSibling()) {
    if (node.isElement()) {
      ReadChild(node.toElement(), keepEmptyWrong);
    } else if (problem_) {
      problem_->LogStrayNode(node);
    }
  }
}

// The order of the "msgwrong" elements has to be kept, because the first one whose condition holds
// wins when messages are shown.
void TKRVAnswerParts::WriteChildren(xml::Element element) const {
  for (const auto& solution : solutions_) solution->SaveToXML(element.appendElement(QStringLiteral("solution")));
  if (hasSteps(right_)) right_->SaveToXML(element.appendElement(QStringLiteral("msgright")));
  if (hasSteps(defaultWrong_)) defaultWrong_->SaveToXML(element.appendElement(QStringLiteral("defmsgwrong")));
  for (const auto& message : wrong_) message->SaveToXML(element.appendElement(QStringLiteral("msgwrong")));
}

bool TKRVAnswerParts::ShowConditionalWrongMessage(bool modal, int& popupResult) {
  popupResult = 0;
  for (auto& message : wrong_) {
    // The search stops at the first condition that holds. If the second and third of three
    // messages both hold, only the second is shown, and the default message is not reached.
    if (!message->ConditionHolds()) continue;
    popupResult = message->ShowPopup(modal);
    return true;
  }
  return false;
}

bool TKRVAnswerParts::ShowDefaultWrongMessage(bool modal, int& popupResult) {
  popupResult = 0;
  if (!hasSteps(defaultWrong_)) return false;
  popupResult = defaultWrong_->ShowPopup(modal);
  return true;
}

bool TKRVAnswerParts::ShowWrongMessage(bool modal, int& popupResult) {
  // The default message is tried only when no condition held, so its reset of popupResult cannot
  // wipe out a result already obtained.
  return ShowConditionalWrongMessage(modal, popupResult) || ShowDefaultWrongMessage(modal, popupResult);
}

bool TKRVAnswerParts::ShowRightMessage() {
  if (!hasSteps(right_)) return false;
  // The popup's result is dropped here, unlike with the wrong messages, whose callers receive it.
  right_->ShowPopup(true);
  return true;
}

QString AnswerControlRVXML(const QString& objectName, const QString& property) {
  // Both values go into one arg call, which fills the places in a single pass; chained calls would
  // also replace a "%2" occurring inside the object name.
  return QStringLiteral("<control br=\"0\" data=\"name='%1.%2'\"/>").arg(objectName, property);
}

bool SamePropertyName(const QString& property, const char* name) {
  return property.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool IsAnswerProperty(const QString& property) {
  return SamePropertyName(property, "response") || SamePropertyName(property, "output") ||
         SamePropertyName(property, "correct") || SamePropertyName(property, "incorrect");
}

}  // namespace krv
