#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/xml/node.h"

namespace krv {

class TKRVProblem;
namespace rt {
class RichDoc;
class RichView;
class RvxmlHooks;
struct StyleSheet;
}

// A feedback message: the names of the steps whose rich text it shows one after
// another, the condition that decides whether it applies, and the size of the
// popup that shows it ("cw" characters wide, "ch" lines high; 0 fits the
// content). Answer objects, steps and popup steps own messages; the owner picks
// the element's tag, the message reads and writes its attributes and children.
class TKRVMessage {
 public:
  explicit TKRVMessage(TKRVProblem* problem = nullptr);

  TKRVProblem* Problem() const { return problem_; }
  void SetProblem(TKRVProblem* problem) { problem_ = problem; }
  // Problem, steps, condition and size; not the correct style.
  void Assign(const TKRVMessage& source);

  void LoadFromXML(const xml::Element& element);
  void SaveToXML(xml::Element element) const;

  int StepCount() const { return static_cast<int>(steps_.size()); }
  const QString& GetStep(int index) const { return steps_.at(index); }
  void AddStep(const QString& name) { steps_.append(name); }
  void ClearSteps() { steps_.clear(); }
  QString GetStepsCommaText() const;
  // "A,B, 50 x auto"; empty without steps.
  QString GetDescription() const;
  // Every entry equal to `oldName` in any letter case becomes `newName`.
  void RenameStep(const QString& oldName, const QString& newName);

  const QString& Condition() const { return condition_; }
  void SetCondition(const QString& text) { condition_ = text; }
  int Cw() const { return cw_; }
  void SetCw(int cw) { cw_ = cw; }
  int Ch() const { return ch_; }
  void SetCh(int ch) { ch_ = ch; }
  bool CorrectStyle() const { return correctStyle_; }
  void SetCorrectStyle(bool on) { correctStyle_ = on; }

  // No steps and a blank condition.
  bool IsEmpty() const;
  // An empty condition holds; otherwise its value as a Boolean. A condition that
  // fails to evaluate does not hold, and nothing is logged or shown.
  bool ConditionHolds() const;
  // Evaluates the condition instead of the document's expression service: for owners
  // whose conditions name things of their own (the cells of an accounting table).
  // Not copied by Assign.
  std::function<bool(TKRVProblem& problem, const QString& condition)> EvaluateCondition;
  // Shows the message in a popup over the document; modal: the popup's result
  // (123 when the student asked for help), else 0. The info style shows it under the
  // essay's sample answer banner.
  int ShowPopup(bool modal, bool infoStyle = false);
  // Appends the content of every step the message names to `doc` (emptied first
  // when `clearFirst`), joined as each step's line mode says. Names of no step,
  // or of another kind of element, and content that is not rich text are skipped.
  void RenderSteps(rt::RichDoc& doc, bool clearFirst) const;
  // Shows every step the message names in the view (an editor is emptied first)
  // with the live controls of their objects, and formats it.
  void RenderSteps(rt::RichView& view) const;

 private:
  TKRVProblem* problem_;
  QStringList steps_;
  QString condition_;
  int cw_ = 70;
  int ch_ = 0;
  bool correctStyle_ = false;

  void AppendSteps(rt::RichDoc& doc, const rt::StyleSheet& styles, rt::RvxmlHooks* hooks) const;
};

}  // namespace krv
