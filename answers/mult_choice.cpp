#include "answers/mult_choice.h"

#include <QStringList>
#include <QWidget>
#include <algorithm>

#include "answers/answer_parts.h"
#include "answers/choice_order.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/message.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/xml_readers.h"
#include "document/object_manager.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/style_sheet.h"
#include "platform/xml/document.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

const QStringList& LabelStyleWords() {
  static const QStringList words{"none", "letter", "number"};
  return words;
}

const char* const kOrdinals[] = {"first", "second", "third",   "fourth", "fifth",
                                 "sixth", "seventh", "eigth", "nineth"};

QString TextRun(const QString& text) { return QStringLiteral("<text br=\"0\">") + text + QStringLiteral("</text>"); }

QString Quoted(QString text) { return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

}  // namespace

QString PlainChoiceBody(const QString& text) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<rvxml>\r\n<document stringtags=\"0\">\r\n<text>") +
         text + QStringLiteral("</text>\r\n</document>\r\n</rvxml>\r\n");
}

// ---- One choice -------------------------------------------------------------------

TKRVMCAnswer::TKRVMCAnswer(TKRVMultChoice& owner)
    : owner_(owner), message_(std::make_unique<TKRVMessage>(owner.Problem())) {}

TKRVMCAnswer::~TKRVMCAnswer() = default;

void TKRVMCAnswer::SetCorrect(bool correct) {
  if (correct && !owner_.MultiAnswers()) {
    for (int i = 0; i < owner_.AnswerCount(); ++i) owner_.GetAnswer(i).Correct = false;
  }
  Correct = correct;
}

int TKRVMCAnswer::DisplayIndex() const { return owner_.DisplayIndex(*this); }

// ---- The list ---------------------------------------------------------------------

TKRVMultChoice::TKRVMultChoice(ObjectKind kind)
    : TKRVNamedObject(kind, QStringLiteral("multchoice")), defaultMessage_(std::make_unique<TKRVMessage>()) {
  RightMessage();
  for (int i = 0; i < 4; ++i) AddAnswer();
}


TKRVMessage& TKRVMultChoice::RightMessage() {
  if (!rightMessage_) rightMessage_ = std::make_unique<TKRVMessage>(Problem());
  rightMessage_->SetCorrectStyle(true);
  return *rightMessage_;
}

int TKRVMultChoice::IndexOf(const TKRVMCAnswer& answer) const {
  for (int i = 0; i < AnswerCount(); ++i)
    if (answers_[i].get() == &answer) return i;
  return -1;
}

TKRVMCAnswer& TKRVMultChoice::AddAnswer(int index) {
  auto answer = std::make_unique<TKRVMCAnswer>(*this);
  TKRVMCAnswer& added = *answer;
  if (index < 0 || index >= AnswerCount()) {
    answers_.push_back(std::move(answer));
  } else {
    answers_.insert(answers_.begin() + index, std::move(answer));
  }
  if (AnswerCount() == 1) added.Correct = true;
  return added;
}

void TKRVMultChoice::DeleteAnswer(TKRVMCAnswer& answer) {
  const int index = IndexOf(answer);
  if (index < 0) return;
  const bool wasCorrect = answer.Correct;
  answers_.erase(answers_.begin() + index);
  if (wasCorrect && !answers_.empty()) answers_.front()->SetCorrect(true);
}

void TKRVMultChoice::MoveAnswerUp(TKRVMCAnswer& answer) {
  const int index = IndexOf(answer);
  if (index > 0) std::swap(answers_[index], answers_[index - 1]);
}

void TKRVMultChoice::MoveAnswerDown(TKRVMCAnswer& answer) {
  const int index = IndexOf(answer);
  if (index >= 0 && index + 1 < AnswerCount()) std::swap(answers_[index], answers_[index + 1]);
}

bool TKRVMultChoice::HasCorrectAnswer() const {
  return std::any_of(answers_.begin(), answers_.end(), [](const auto& answer) { return answer->Correct; });
}

void TKRVMultChoice::ClearAnswers() {
  answers_.clear();
  order_.clear();
}

bool TKRVMultChoice::DesignMode() const { return Problem() && Problem()->Authoring(); }

// ---- Order and labels -------------------------------------------------------------

void TKRVMultChoice::BuildDisplayOrder() {
  const int count = AnswerCount();
  if (static_cast<int>(order_.size()) == count) return;
  order_.assign(static_cast<std::size_t>(count), -1);
  if (DesignMode()) {
    for (int i = 0; i < count; ++i) order_[i] = i;
    return;
  }
  std::vector<int> pool;
  for (int i = 0; i < count; ++i) {
    if (answers_[i]->Fixed) {
      order_[i] = i;
    } else {
      pool.push_back(i);
    }
  }
  const std::vector<int> shuffled = ShuffledOrder(static_cast<int>(pool.size()));
  auto next = shuffled.begin();
  for (int p = 0; p < count; ++p)
    if (order_[p] == -1) order_[p] = pool[*next++];
}

int TKRVMultChoice::CorrectIndex() const {
  for (int i = AnswerCount() - 1; i >= 0; --i)
    if (answers_[i]->Correct) return i;
  return 0;
}

int TKRVMultChoice::DisplayIndex(const TKRVMCAnswer& answer) {
  BuildDisplayOrder();
  const int index = IndexOf(answer);
  const auto found = std::find(order_.begin(), order_.end(), index);
  return index < 0 || found == order_.end() ? -1 : static_cast<int>(found - order_.begin());
}

TKRVMCAnswer* TKRVMultChoice::AnswerAt(int position) {
  BuildDisplayOrder();
  if (position < 0 || position >= static_cast<int>(order_.size())) return nullptr;
  return answers_[order_[position]].get();
}

QString TKRVMultChoice::LabelAt(int position) const {
  switch (labelStyle_) {
    case lsLetter:
      return QString(QChar(65 + position));
    case lsNumber:
      return QString::number(position + 1);
    default:
      if (position >= 0 && position < 9) return QStringLiteral("the %1 choice").arg(QLatin1String(kOrdinals[position]));
      return QStringLiteral("the %1th choice").arg(position + 1);
  }
}

QString TKRVMultChoice::LabelText(int position) const {
  if (labelStyle_ == lsLetter) return QString(QChar(65 + position)) + u'.';
  if (labelStyle_ == lsNumber) return QString::number(position + 1) + u'.';
  return {};
}

QString TKRVMultChoice::GetAnswerLabel(const TKRVMCAnswer& answer) { return LabelAt(DisplayIndex(answer)); }

QString TKRVMultChoice::CorrectLabels() {
  const QString labels = OutputLabels();
  return labels.isEmpty() ? QStringLiteral("<select no choices>") : labels;
}

QString TKRVMultChoice::OutputLabels() { return LabelsWhere(&TKRVMCAnswer::Correct); }

QString TKRVMultChoice::LabelsWhere(bool TKRVMCAnswer::*flag) {
  BuildDisplayOrder();
  QStringList labels;
  for (int p = 0; p < static_cast<int>(order_.size()); ++p)
    if ((*answers_[order_[p]]).*flag) labels << LabelAt(p);
  return labels.join(QStringLiteral(", "));
}

QString TKRVMultChoice::OutputProperty() {
  if (multiAnswers_) return OutputLabels();
  return AnswerCount() > 0 ? GetAnswerLabel(*answers_[CorrectIndex()]) : QString();
}

QString TKRVMultChoice::ChosenLabels() { return LabelsWhere(&TKRVMCAnswer::Chosen); }

QString TKRVMultChoice::ResponseValue() {
  if (multiAnswers_) return ChosenLabels();
  if (selected_ == -1) return {};
  if (labelStyle_ == lsLetter) return QString(QChar(65 + selected_));
  return QString::number(selected_ + 1);
}

QString TKRVMultChoice::InlineBody(const TKRVMCAnswer& answer) const {
  if (answer.Body.isEmpty()) return {};
  try {
    const xml::Document document = xml::Document::parse(answer.Body.toUtf8());
    const xml::Element root = document.documentElement();
    if (root.isNull() || root.name() != QLatin1String("rvxml")) return {};
    const std::vector<xml::Element> wrappers = root.childElements();
    if (wrappers.empty() || wrappers.front().name() != QLatin1String("document")) return {};
    std::vector<xml::Element> items = wrappers.front().childElements();
    if (items.empty()) return {};
    items.front().setAttribute(QStringLiteral("br"), QStringLiteral("0"));
    QString text;
    for (const xml::Element& item : items) text += item.toXml();
    return text;
  } catch (const std::exception&) {
    return {};
  }
}

QString TKRVMultChoice::GetResponseSummaryXML() {
  static const QString nothing = QStringLiteral("<rvxml><document><text>nothing</text></document></rvxml>");
  if (!done_) return nothing;
  BuildDisplayOrder();
  QString rows;
  int count = 0;
  for (int p = 0; p < static_cast<int>(order_.size()); ++p) {
    const TKRVMCAnswer& answer = *answers_[order_[p]];
    const bool chosen = multiAnswers_ ? answer.Chosen : order_[p] == selected_;
    if (!chosen) continue;
    ++count;
    rows += labelStyle_ == lsNone
                ? QStringLiteral("<row><cell width=\"16\"></cell>")
                : QStringLiteral("<row><cell width=\"16\"><text>") + LabelText(p) + QStringLiteral("</text></cell>");
    rows += QStringLiteral("<cell>") + InlineBody(answer) + QStringLiteral("</cell></row>");
  }
  if (count == 0) return nothing;
  return QStringLiteral("<rvxml><document><table rows=\"%1\" cols=\"2\" color=\"$00BBFFFF\">").arg(count) + rows +
         QStringLiteral("</table></document></rvxml>");
}

QString TKRVMultChoice::AnswerHintText() {
  if (labelStyle_ == lsNone) return {};
  QString labels;
  if (multiAnswers_) {
    labels = ChosenLabels();
  } else if (selected_ >= 0 && selected_ < AnswerCount()) {
    labels = GetAnswerLabel(*answers_[selected_]);
  }
  if (!labels.isEmpty()) return QStringLiteral("You answered ") + labels + u'.';
  return multiAnswers_ ? QStringLiteral("You answered nothing") : QStringLiteral("You answered nothing.");
}

QString TKRVMultChoice::StillWrongText() {
  QString correct;
  QString chosen;
  if (multiAnswers_) {
    correct = CorrectLabels();
    chosen = ChosenLabels();
  } else {
    if (AnswerCount() > 0) correct = GetAnswerLabel(*answers_[CorrectIndex()]);
    if (selected_ >= 0 && selected_ < AnswerCount()) chosen = GetAnswerLabel(*answers_[selected_]);
  }
  if (correct.isEmpty()) correct = QStringLiteral("empty");
  if (chosen.isEmpty()) chosen = QStringLiteral("empty");
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("<text>Sorry, this is still not correct.  The correct answer is ") + crlf + correct + crlf +
         QStringLiteral(".  Your answer was ") + crlf + chosen + crlf + QStringLiteral(".</text>") + crlf;
}

// ---- The virtual interface --------------------------------------------------------

bool TKRVMultChoice::ShowStillWrongMessage() {
  if (Problem()) Problem()->ShowPopupMessage(StillWrongText(), true, 0);
  return true;
}

QString TKRVMultChoice::GetReference() { return Quoted(ResponseValue()); }

void TKRVMultChoice::SetProblem(TKRVProblem* problem) {
  TKRVNamedObject::SetProblem(problem);
  defaultMessage_->SetProblem(problem);
  if (rightMessage_) rightMessage_->SetProblem(problem);
  for (const auto& answer : answers_) answer->Message().SetProblem(problem);
}

QString TKRVMultChoice::GetOutputText() {
  if (multiAnswers_) return TextRun(CorrectLabels());
  if (AnswerCount() == 0) return TextRun(QString());
  const TKRVMCAnswer& answer = *answers_[CorrectIndex()];
  return labelStyle_ == lsNone ? InlineBody(answer) : TextRun(GetAnswerLabel(answer));
}

QString TKRVMultChoice::GetResponseText() {
  const bool hasSelection = selected_ >= 0 && selected_ < AnswerCount();
  if (labelStyle_ == lsNone && hasSelection && !multiAnswers_) return InlineBody(*answers_[selected_]);
  QString labels = multiAnswers_ ? ChosenLabels() : hasSelection ? GetAnswerLabel(*answers_[selected_]) : QString();
  return TextRun(labels.isEmpty() ? QStringLiteral("empty") : labels);
}

void TKRVMultChoice::ElementNameChanged(const QString& oldName, const QString& newName) {
  if (rightMessage_) rightMessage_->RenameStep(oldName, newName);
  defaultMessage_->RenameStep(oldName, newName);
  for (const auto& answer : answers_) answer->Message().RenameStep(oldName, newName);
}

void TKRVMultChoice::Rerandomize() {
  stateLoaded_ = false;
  order_.clear();
}

void TKRVMultChoice::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  columns_ = XmlStrToInt(element.attribute(u"columns"), 1);
  labelStyle_ = keywords_.Read(u"distractor", element.attribute(u"distractor"), LabelStyleWords(), lsLetter);
  maxTriesAttr_ = XmlStrToInt(element.attribute(u"maxtries"), 0);
  labelsOnTop_ = element.attribute(u"distpos").trimmed().compare(QLatin1String("top"), Qt::CaseInsensitive) == 0;
  labelCentred_ =
      element.attribute(u"distalignment").trimmed().compare(QLatin1String("centerleft"), Qt::CaseInsensitive) == 0;
  multiAnswers_ = XmlStrToBool(element.attribute(u"multianswers"), false);
  ClearAnswers();
  for (const xml::Element& child : element.childElements()) {
    if (SameXmlName(child.name(), "answer")) {
      TKRVMCAnswer& answer = AddAnswer();
      answer.Correct = XmlStrToBool(child.attribute(u"correct"), false);
      answer.Fixed = XmlStrToBool(child.attribute(u"fixed"), false);
      for (const xml::Element& part : child.childElements()) {
        if (SameXmlName(part.name(), "rvxml")) {
          answer.Body = part.toStandaloneXml();
        } else if (SameXmlName(part.name(), "msg")) {
          answer.Message().LoadFromXML(part);
        } else {
          UnreadPartsScope::KeepChild(part);
        }
      }
    } else if (SameXmlName(child.name(), "msgright")) {
      RightMessage().LoadFromXML(child);
    } else if (SameXmlName(child.name(), "defmsg")) {
      defaultMessage_->LoadFromXML(child);
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

void TKRVMultChoice::WriteXML(xml::Element element) {
  StoreAllEditedAnswers();
  TKRVNamedObject::WriteXML(element);
  if (columns_ != 1) element.setAttribute(QStringLiteral("columns"), QString::number(columns_));
  if (labelStyle_ >= 0 && labelStyle_ < LabelStyleWords().size())
    keywords_.Write(element, u"distractor", LabelStyleWords(), labelStyle_, lsLetter);
  if (maxTriesAttr_ > 0) element.setAttribute(QStringLiteral("maxtries"), QString::number(maxTriesAttr_));
  if (labelsOnTop_) element.setAttribute(QStringLiteral("distpos"), QStringLiteral("top"));
  if (labelCentred_) element.setAttribute(QStringLiteral("distalignment"), QStringLiteral("centerleft"));
  if (multiAnswers_) element.setAttribute(QStringLiteral("multianswers"), QStringLiteral("1"));
  if (defaultMessage_->StepCount() > 0) defaultMessage_->SaveToXML(element.appendElement(QStringLiteral("defmsg")));
  if (rightMessage_ && rightMessage_->StepCount() > 0)
    rightMessage_->SaveToXML(element.appendElement(QStringLiteral("msgright")));
  for (const auto& answer : answers_) {
    xml::Element written = element.appendElement(QStringLiteral("answer"));
    if (answer->Correct) written.setAttribute(QStringLiteral("correct"), QStringLiteral("1"));
    if (answer->Fixed) written.setAttribute(QStringLiteral("fixed"), QStringLiteral("1"));
    if (!answer->Body.isEmpty()) {
      try {
        written.appendImported(xml::Document::parse(answer->Body.toUtf8()).documentElement());
      } catch (const std::exception& error) {
        // Only a body set from outside can be malformed; the rest of the exercise still saves.
        if (Problem()) Problem()->AddWarning(Name() + QStringLiteral(": ") + ExceptionMessage(error));
      }
    }
    if (answer->Message().StepCount() > 0) answer->Message().SaveToXML(written.appendElement(QStringLiteral("msg")));
  }
}

void TKRVMultChoice::Generate() { BuildDisplayOrder(); }

void TKRVMultChoice::ResetValues() {
  if (!stateLoaded_) order_.clear();
}

void TKRVMultChoice::Clear() {
  TKRVNamedObject::Clear();
  ClearAnswers();
}

void TKRVMultChoice::Reset() {
  selected_ = -1;
  done_ = correctFlag_ = false;
  for (const auto& answer : answers_) answer->Chosen = false;
}

int TKRVMultChoice::MaxTries() {
  if (maxTriesAttr_ > 0) return maxTriesAttr_;
  const int type = Problem() ? Problem()->ProblemType() : ptExercise;
  const int byType = type == ptGuided ? 2 : 3;
  return std::max(1, std::min(byType, AnswerCount() - 1));
}

TKRVChoiceInput* TKRVMultChoice::InputOf(const TKRVControlInfo& info) {
  return dynamic_cast<TKRVChoiceInput*>(info.control.data());
}

bool TKRVMultChoice::TakesPart(TKRVControlInfo& info) { return info.property.isEmpty() && InputOf(info); }

bool TKRVMultChoice::IsEmpty(TKRVControlInfo& info) {
  const TKRVChoiceInput* input = InputOf(info);
  if (!input) return true;
  if (!multiAnswers_) return input->SelectedPos() < 0;
  for (int p = 0; p < input->ChoicePanelCount(); ++p)
    if (input->TickedAt(p)) return false;
  return true;
}

void TKRVMultChoice::StoreResponse(TKRVControlInfo& info) {
  const TKRVChoiceInput* input = InputOf(info);
  if (!input) return;
  BuildDisplayOrder();
  const int shown = std::min(input->ChoicePanelCount(), static_cast<int>(order_.size()));
  if (multiAnswers_) {
    for (int p = 0; p < shown; ++p) answers_[order_[p]]->Chosen = input->TickedAt(p);
  } else {
    const int position = input->SelectedPos();
    selected_ = position >= 0 && position < static_cast<int>(order_.size()) ? order_[position] : -1;
  }
}

int TKRVMultChoice::CheckAnswer(TKRVControlInfo& info) {
  int code = 5;
  if (InputOf(info)) {
    StoreResponse(info);
    if (multiAnswers_) {
      const bool anyChosen =
          std::any_of(answers_.begin(), answers_.end(), [](const auto& answer) { return answer->Chosen; });
      const bool allMatch =
          std::all_of(answers_.begin(), answers_.end(), [](const auto& answer) { return answer->Chosen == answer->Correct; });
      code = !anyChosen ? 1 : allMatch ? 0 : 5;
    } else if (selected_ < 0) {
      code = 1;
    } else {
      code = answers_[selected_]->Correct ? 0 : 5;
    }
  }
  correctFlag_ = code == 0;
  SetScore(correctFlag_ ? GetPoints() : 0);
  return code;
}

void TKRVMultChoice::ShowCorrectAnswer(TKRVControlInfo& info) {
  correctFlag_ = false;
  done_ = true;
  // The marks show the correct choice, except in a socratic exercise.
  if (Problem() && Problem()->ProblemType() != ptSocratic) Problem()->SetAnswersRevealed(true);
  if (TKRVChoiceInput* input = InputOf(info)) input->MarkAnswers();
}

void TKRVMultChoice::ClearAnswer(TKRVControlInfo& info) {
  correctFlag_ = done_ = false;
  selected_ = -1;
  for (const auto& answer : answers_) answer->Chosen = false;
  if (TKRVChoiceInput* input = InputOf(info)) input->ReopenChoices(true);
}

void TKRVMultChoice::RestoreAnswer(TKRVControlInfo& info) {
  correctFlag_ = done_ = false;
  if (TKRVChoiceInput* input = InputOf(info)) input->ReopenChoices(false);
}

void TKRVMultChoice::ClearUndo(TKRVControlInfo& info) {
  if (TKRVChoiceInput* input = InputOf(info)) input->ClearEditorUndo();
}

bool TKRVMultChoice::ShowWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult) {
  popupResult = 0;
  const TKRVChoiceInput* input = InputOf(info);
  const int position = input && !multiAnswers_ ? input->SelectedPos() : -1;
  if (TKRVMCAnswer* answer = position >= 0 ? AnswerAt(position) : nullptr; answer && answer->Message().StepCount() > 0) {
    popupResult = answer->Message().ShowPopup(modal);
    return true;
  }
  if (defaultMessage_->StepCount() > 0) {
    popupResult = defaultMessage_->ShowPopup(modal);
    return true;
  }
  return false;
}

bool TKRVMultChoice::ShowRightMessage(TKRVControlInfo&) {
  if (AnswerCount() > 0) {
    TKRVMessage& own = answers_[CorrectIndex()]->Message();
    if (own.StepCount() > 0) {
      const bool stored = own.CorrectStyle();
      own.SetCorrectStyle(true);
      struct Restore {
        TKRVMessage& message;
        bool flag;
        ~Restore() { message.SetCorrectStyle(flag); }
      } restore{own, stored};
      own.ShowPopup(true);
      return true;
    }
  }
  if (rightMessage_ && rightMessage_->StepCount() > 0) {
    rightMessage_->ShowPopup(true);
    return true;
  }
  return false;
}

void TKRVMultChoice::Finish(TKRVControlInfo& info) {
  done_ = true;
  if (TKRVChoiceInput* input = InputOf(info)) {
    input->MarkAnswers();
    input->SetAnswerHint(AnswerHintText());
  }
}

xml::Element TKRVMultChoice::SaveState(xml::Element node) {
  xml::Element data = node.appendElement(QStringLiteral("data"));
  data.setAttribute(QStringLiteral("order"), OrderText(order_));
  if (multiAnswers_) {
    std::vector<int> chosen;
    for (int i = 0; i < AnswerCount(); ++i)
      if (answers_[i]->Chosen) chosen.push_back(i);
    data.setAttribute(QStringLiteral("multiresponses"), OrderText(chosen));
  } else {
    data.setAttribute(QStringLiteral("value"), QString::number(selected_));
  }
  return data;
}

void TKRVMultChoice::LoadState(const xml::Element& data) {
  stateLoaded_ = true;
  // A stored order is taken only when it is a whole permutation of the answers;
  // anything else leaves the order to the next shuffle.
  const QString orderText = data.attribute(u"order");
  if (!orderText.trimmed().isEmpty()) {
    if (std::optional<std::vector<int>> order = ParseOrder(orderText, AnswerCount())) {
      order_ = std::move(*order);
    } else {
      order_.clear();
    }
  }
  if (multiAnswers_) {
    for (const QString& item : data.attribute(u"multiresponses").split(u',', Qt::SkipEmptyParts)) {
      bool ok = false;
      const int index = item.trimmed().toInt(&ok);
      if (ok && index >= 0 && index < AnswerCount()) answers_[index]->Chosen = true;
    }
  } else {
    const int value = XmlStrToInt(data.attribute(u"value"), -1);
    selected_ = value >= -1 && value < AnswerCount() ? value : -1;
  }
}

void TKRVMultChoice::ObjectNameChanged(const QString& oldName, const QString& newName) {
  for (const auto& answer : answers_) answer->Body = RenameControlReferences(answer->Body, oldName, newName);
}

bool TKRVMultChoice::HasProperty(const QString& property) {
  return property.isEmpty() || IsAnswerProperty(property);
}

void TKRVMultChoice::GetProperty(const QString& property, Variant& value) {
  if (property.isEmpty() || SamePropertyName(property, "response")) {
    value = Variant(ResponseValue());
  } else if (SamePropertyName(property, "output")) {
    value = Variant(OutputProperty());
  } else if (SamePropertyName(property, "correct")) {
    value = Variant(correctFlag_);
  } else if (SamePropertyName(property, "incorrect")) {
    value = Variant(!correctFlag_);
  } else {
    TKRVNamedObject::GetProperty(property, value);
  }
}

QString TKRVMultChoice::GetPropertyText(const QString& property) {
  return TKRVNamedObject::GetPropertyText(property.isEmpty() ? QStringLiteral("output") : property);
}

void TKRVMultChoice::GetMarkerOffset(QWidget*, int& offset, bool& found) {
  offset = 0;
  found = false;
}

// ---- True/false -------------------------------------------------------------------

TKRVTrueFalse::TKRVTrueFalse() : TKRVMultChoice(ObjectKind::TrueFalse) {
  ClearAnswers();
  for (const char* text : {"True", "False"}) {
    TKRVMCAnswer& answer = AddAnswer();
    answer.Body = PlainChoiceBody(QLatin1String(text));
    answer.Fixed = true;
  }
  SetLabelStyle(lsNone);
}

QStringList EmptyChoices(TKRVProblem& problem) {
  QStringList lines;
  const TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    auto* choice = dynamic_cast<TKRVMultChoice*>(objects.Objects(i));
    if (!choice || choice->Removed()) continue;
    for (int a = 0; a < choice->AnswerCount(); ++a) {
      const TKRVMCAnswer& answer = choice->GetAnswer(a);
      rt::RichDoc body;
      try {
        if (!answer.Body.isEmpty()) rt::readRvxml(body, answer.Body, problem.StyleSheet());
      } catch (const std::exception&) {
        continue;  // a body that does not read is said where it is read
      }
      if (!body.holdsOnlyBlankText()) continue;
      // Named as the builder shows it, in the authored order.
      lines << QStringLiteral("%1: choice %2 is empty").arg(choice->Name(), choice->LabelAt(a));
    }
  }
  return lines;
}

}  // namespace krv
