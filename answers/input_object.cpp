#include "answers/input_object.h"

#include <QWidget>

#include "core/variant.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "expr/value_text.h"
#include "platform/richtext/rich_view.h"

namespace krv {

TKRVInputObject::TKRVInputObject(ObjectKind kind, QString tag) : TKRVNamedObject(kind, std::move(tag)) {
  parts_.CreateMessage = [this] { return CreateMessage(); };
}

void TKRVInputObject::InsertWrongMessage(int index, std::unique_ptr<TKRVMessage> message) {
  parts_.InsertWrongMessage(index, std::move(message));
}

void TKRVInputObject::SetEmpty(bool empty) {
  if (empty == empty_) return;
  empty_ = empty;
  if (Problem()) Problem()->Changed();
}

void TKRVInputObject::ControlResized(QWidget* control) {
  if (!control) return;
  if (!Problem() || !Problem()->Authoring()) control->setMinimumSize(control->size());
  rt::RichView* view = FindRichView(control->parentWidget());
  // A box that stays as laid out moves nothing: the frames and the marker stay too.
  if (view && view->controlResized(control) && Problem()) Problem()->UpdateLayout();
}

QString TKRVInputObject::GetSolutionValues() {
  QStringList values;
  for (int i = 0; i < SolutionCount(); ++i) values << ValueText(GetSolution(i).Evaluate());
  return values.join(QStringLiteral("\r\n"));
}

std::unique_ptr<TKRVMessage> TKRVInputObject::CreateMessage() { return std::make_unique<TKRVMessage>(Problem()); }

void TKRVInputObject::SetProblem(TKRVProblem* problem) {
  TKRVNamedObject::SetProblem(problem);
  parts_.SetProblem(problem);
}

QString TKRVInputObject::GetOutputText() { return AnswerControlRVXML(Name(), QStringLiteral("output")); }
QString TKRVInputObject::GetResponseText() { return AnswerControlRVXML(Name(), QStringLiteral("response")); }

void TKRVInputObject::ElementNameChanged(const QString& oldName, const QString& newName) {
  parts_.RenameStep(oldName, newName);
}

void TKRVInputObject::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  parts_.ReadMaxTries(element);
  parts_.ReadChildren(element, false);
}

void TKRVInputObject::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  parts_.WriteMaxTries(element);
  parts_.WriteChildren(element);
}

void TKRVInputObject::Clear() {
  TKRVNamedObject::Clear();
  parts_.Clear();
  SetEmpty(true);
}

void TKRVInputObject::Reset() {
  flags_.Clear();
  empty_ = true;
}

void TKRVInputObject::ResetAnswerState() { flags_.ResetDone(); }

int TKRVInputObject::MaxTries() { return parts_.TriesAllowed(DefaultMaxTries()); }

bool TKRVInputObject::TakesPart(TKRVControlInfo& info) { return info.property.isEmpty() && !flags_.done; }

bool TKRVInputObject::IsEmpty(TKRVControlInfo&) { return empty_; }

int TKRVInputObject::CheckAnswer(TKRVControlInfo&) {
  flags_.responded = true;
  return 0;
}

void TKRVInputObject::ShowCorrectAnswer(TKRVControlInfo&) {
  flags_.correct = false;
  flags_.done = flags_.responded = true;
}

void TKRVInputObject::ClearAnswer(TKRVControlInfo&) { flags_.Clear(); }

void TKRVInputObject::RestoreAnswer(TKRVControlInfo&) { flags_.Clear(); }

bool TKRVInputObject::ShowWrongMessage(TKRVControlInfo&, bool modal, int& popupResult) {
  return parts_.ShowWrongMessage(modal, popupResult);
}

bool TKRVInputObject::ShowDefaultWrongMessage(TKRVControlInfo&, bool modal, int& popupResult) {
  return parts_.ShowDefaultWrongMessage(modal, popupResult);
}

bool TKRVInputObject::ShowRightMessage(TKRVControlInfo&) { return parts_.ShowRightMessage(); }

void TKRVInputObject::Finish(TKRVControlInfo&) { flags_.done = true; }

bool TKRVInputObject::HasProperty(const QString& property) {
  return property.isEmpty() || IsAnswerProperty(property);
}

void TKRVInputObject::GetProperty(const QString& property, Variant& value) {
  if (property.isEmpty() || SamePropertyName(property, "response")) {
    GetResponse(value);
  } else if (SamePropertyName(property, "output")) {
    GetOutput(value);
  } else if (SamePropertyName(property, "correct")) {
    value = Variant(flags_.correct);
  } else if (SamePropertyName(property, "incorrect")) {
    value = Variant(!flags_.correct);
  } else {
    TKRVNamedObject::GetProperty(property, value);
  }
}

QString TKRVInputObject::GetPropertyText(const QString& property) {
  return TKRVNamedObject::GetPropertyText(property.isEmpty() ? QStringLiteral("output") : property);
}

}  // namespace krv
