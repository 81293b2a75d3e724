/*
 * Keeps the choices of a drop-down blank together with the correct one, the student's pick and the
 * order of display. ReadXML fills in the choices, Generate settles the display order, and
 * LoadState can put back a saved pick and order, which it checks against the choices already read.
 * correctIndex_ and selected_ are model indexes, so shuffling changes only what the student sees,
 * not what counts as right. Adding, deleting and moving choices carry correctIndex_ along with its
 * choice.
 */
#include "answers/fill_in.h"

#include <algorithm>

#include "answers/answer_parts.h"
#include "answers/choice_order.h"
#include "core/variant.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/xml_readers.h"
#include "platform/rtl/convert.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// The position of each word is its TAlign value, so the two lists must keep the same order:
// ReadXML stores the position in align_ and WriteXML uses it to find the word again.
const QStringList& AlignWords() {
  static const QStringList words{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")};
  return words;
}

}  // namespace

TKRVFillInChoice::TKRVFillInChoice(TKRVFillIn& owner, QString value)
    : owner_(owner), value_(std::move(value)), message_(owner.Problem()) {}

TKRVFillIn::TKRVFillIn() : TKRVInputObject(ObjectKind::FillIn, QStringLiteral("fillin")) {}

TKRVFillIn::~TKRVFillIn() = default;

// ---- Choices ----

int TKRVFillIn::IndexOfChoice(const TKRVFillInChoice* choice) const {
  for (int i = 0; i < ChoiceCount(); ++i) {
    if (choices_[static_cast<std::size_t>(i)].get() == choice) return i;
  }
  return -1;
}

TKRVFillInChoice& TKRVFillIn::AddChoice(const QString& value, int index) {
  auto choice = std::make_unique<TKRVFillInChoice>(*this, value);
  TKRVFillInChoice& added = *choice;
  // An index equal to the count appends as well, so the insert branch always has a choice to push
  // back.
  if (index < 0 || index >= ChoiceCount()) {
    choices_.push_back(std::move(choice));
  } else {
    choices_.insert(choices_.begin() + index, std::move(choice));
    // An insert at or before the correct choice moves it one place on: with correct 1, inserting
    // at 1 makes it 2, while inserting at 2 leaves it.
    if (correctIndex_ >= index) ++correctIndex_;
  }
  if (ChoiceCount() == 1) correctIndex_ = 0;
  return added;
}

void TKRVFillIn::DeleteChoice(int index) {
  if (!ValidIndex(index)) return;
  choices_.erase(choices_.begin() + index);
  // The erase has already closed the gap: with correct 3, deleting 1 makes it 2, and deleting a
  // choice behind it changes nothing.
  if (index < correctIndex_) {
    --correctIndex_;
  } else if (index == correctIndex_ || !ValidIndex(correctIndex_)) {
    correctIndex_ = choices_.empty() ? -1 : 0;
  }
}

void TKRVFillIn::MoveChoices(int from, int to, int count) {
  const int n = ChoiceCount();
  if (count <= 0 || from < 0 || to < 0 || from + count > n || to + count > n || from == to) return;
  // Tracks the old indexes through the same rotation as the choices, which shows where the correct
  // one ended up.
  std::vector<int> model(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) model[static_cast<std::size_t>(i)] = i;
  auto moveBlock = [&](auto& items) {
    auto first = items.begin() + from;
    auto last = first + count;
    if (to < from) {
      std::rotate(items.begin() + to, first, last);
    } else {
      // The choices after the block move in front of it. With five choices A to E, from 0, to 2
      // and count 2, the range A to D rotates and gives C D A B E, so the block starts at 2.
      std::rotate(first, last, last + (to - from));
    }
  };
  moveBlock(choices_);
  moveBlock(model);
  // model[i] is now the old index of the choice at i.
  for (int i = 0; i < n; ++i) {
    if (model[static_cast<std::size_t>(i)] == correctIndex_) {
      correctIndex_ = i;
      // The loop must stop here, because correctIndex_ now holds a new index and a later entry of
      // model could match that one too.
      break;
    }
  }
}

void TKRVFillIn::SetCorrectIndex(int index) {
  if (choices_.empty()) {
    correctIndex_ = -1;
  } else {
    correctIndex_ = ValidIndex(index) ? index : 0;
  }
}

// ---- Display order and values ----

bool TKRVFillIn::DesignMode() const { return Problem() && Problem()->Authoring(); }

// Without a problem the fill-in accepts input, whereas DesignMode is false in that case.
bool TKRVFillIn::AcceptsInput() const { return !Problem() || Problem()->AcceptsInput(); }

void TKRVFillIn::BuildDisplayOrder() {
  // Only the length is compared, so an order that is already there survives repeated calls. A
  // caller that wants a new one must empty order_ first, as ResetValues does.
  if (static_cast<int>(order_.size()) == ChoiceCount()) return;
  if (shuffle_ && !DesignMode()) {
    order_ = ShuffledOrder(ChoiceCount());
    return;
  }
  order_.resize(choices_.size());
  for (int i = 0; i < ChoiceCount(); ++i) order_[static_cast<std::size_t>(i)] = i;
}

QString TKRVFillIn::DisplayText(const TKRVFillInChoice& choice) const {
  if (!Problem()) return choice.Value();
  // Author text can hold references that fail to expand; the error is turned into a visible text
  // here, so one bad choice does not stop the others from being shown.
  try {
    return Problem()->ExpandTextEx(choice.Value(), useFormulas_ ? efPlainNumbers | efEquations : efPlainNumbers);
  } catch (const std::exception&) {
    return QStringLiteral("!ERROR");
  }
}

QString TKRVFillIn::DisplayTextAt(int index) const {
  return ValidIndex(index) ? DisplayText(GetChoice(index)) : QString();
}

int TKRVFillIn::SelectionCode() const {
  // Being correct is tested first, so -1 gives code 1 only when correctIndex_ is a real choice.
  if (selected_ == correctIndex_) return 0;
  return selected_ == -1 ? 1 : 5;
}

// With nothing chosen this is an empty text, since DisplayTextAt gives one for -1.
void TKRVFillIn::GetResponse(Variant& value) { value = Variant(DisplayTextAt(selected_)); }

void TKRVFillIn::GetOutput(Variant& value) { value = Variant(DisplayTextAt(correctIndex_)); }

void TKRVFillIn::SetProblem(TKRVProblem* problem) {
  TKRVInputObject::SetProblem(problem);
  // Each message took its problem from the owner when the choice was built, so a later change has
  // to be passed on to the existing ones.
  for (auto& choice : choices_) choice->Message().SetProblem(problem);
}

// ---- XML ----

void TKRVFillIn::ReadXML(const xml::Element& element) {
  TKRVInputObject::ReadXML(element);
  choices_.clear();
  const QString source = element.attribute(u"choicesource");
  // Copied choices come before the fill-in's own, and "correct" counts through both: with three
  // copied and two of its own, index 3 is the first of its own.
  if (!source.isEmpty()) CopyChoicesFrom(source);
  shuffle_ = XmlStrToBool(element.attribute(u"shuffle"), false);
  useFormulas_ = XmlStrToBool(element.attribute(u"useformulas"), false);
  interpretFunctions_ = XmlStrToBool(element.attribute(u"interpretfunctions"), false);
  align_ = keywords_.Read(u"align", element.attribute(u"align"), AlignWords(), alLeft);
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "choice")) {
      // Elements that neither this class nor the answer parts read are kept rather than dropped.
      if (!TKRVAnswerParts::ReadsChild(child.name())) UnreadPartsScope::KeepChild(child);
      continue;
    }
    TKRVFillInChoice& choice = AddChoice(child.attribute(u"value"));
    for (const xml::Element& part : child.childElements()) {
      if (SameXmlName(part.name(), "msg")) choice.Message().LoadFromXML(part);
      else UnreadPartsScope::KeepChild(part);
    }
  }
  // Has to follow the loop, because the index is checked against the finished list. A missing
  // attribute reads as -1 and so makes the first choice correct.
  SetCorrectIndex(XmlStrToInt(element.attribute(u"correct"), -1));
  order_.clear();
}

void TKRVFillIn::CopyChoicesFrom(const QString& sourceName) {
  auto* source = dynamic_cast<TKRVFillIn*>(Problem() ? Problem()->FindObject(sourceName) : nullptr);
  // Copying from itself would append to the vector while the loop walks through it.
  if (!source || source == this) return;
  // Only the text is taken over; the source's messages stay with the source.
  for (const auto& choice : source->choices_) AddChoice(choice->Value());
}

void TKRVFillIn::WriteXML(xml::Element element) {
  TKRVInputObject::WriteXML(element);
  if (correctIndex_ >= 0) element.setAttribute(QStringLiteral("correct"), QString::number(correctIndex_));
  if (shuffle_) element.setAttribute(QStringLiteral("shuffle"), QStringLiteral("1"));
  if (useFormulas_) element.setAttribute(QStringLiteral("useformulas"), QStringLiteral("1"));
  if (interpretFunctions_) element.setAttribute(QStringLiteral("interpretfunctions"), QStringLiteral("1"));
  // The range check keeps an align_ that SetAlign accepted unchecked from being used as a position
  // in the word list.
  if (align_ >= 0 && align_ < AlignWords().size()) keywords_.Write(element, u"align", AlignWords(), align_, alLeft);
  for (const auto& choice : choices_) {
    xml::Element written = element.appendElement(QStringLiteral("choice"));
    written.setAttribute(QStringLiteral("value"), choice->Value());
    if (choice->Message().StepCount() > 0) choice->Message().SaveToXML(written.appendElement(QStringLiteral("msg")));
  }
}

// ---- Generation and resets ----

void TKRVFillIn::Generate() { BuildDisplayOrder(); }

void TKRVFillIn::ResetValues() {
  // A restored pick and order outlive this reset until Rerandomize clears the flag.
  if (stateLoaded_) return;
  selected_ = -1;
  order_.clear();
}

void TKRVFillIn::Clear() {
  TKRVInputObject::Clear();
  choices_.clear();
  correctIndex_ = selected_ = -1;
  order_.clear();
}

void TKRVFillIn::Reset() {
  TKRVInputObject::Reset();
  // Only the pick is dropped; order_ stays, so the choices keep their places for the next try.
  selected_ = -1;
}

int TKRVFillIn::MaxTries() {
  if (MaxTriesSetting() > 0) return MaxTriesSetting();
  // Without a setting of its own, the fill-in allows one try fewer than it has choices, within the
  // default. Four choices and a default of 5 give 3; a single choice would give 0, which is raised
  // to 1.
  return std::max(1, std::min(DefaultMaxTries(), ChoiceCount() - 1));
}

// ---- Messages ----

bool TKRVFillIn::ShowWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult) {
  popupResult = 0;
  // The message of the picked choice goes first; with no pick, or a message without steps, the
  // default one is shown.
  if (ValidIndex(selected_) && GetChoice(selected_).Message().StepCount() > 0) {
    popupResult = GetChoice(selected_).Message().ShowPopup(modal);
    return true;
  }
  return ShowDefaultWrongMessage(info, modal, popupResult);
}

bool TKRVFillIn::ShowRightMessage(TKRVControlInfo& info) {
  if (ValidIndex(correctIndex_) && GetChoice(correctIndex_).Message().StepCount() > 0) {
    TKRVMessage& message = GetChoice(correctIndex_).Message();
    const bool style = message.CorrectStyle();
    // The same message can also serve as a wrong-answer message, so the correct style is set only
    // for this popup and the earlier style is put back afterwards.
    message.SetCorrectStyle(true);
    message.ShowPopup(true);
    message.SetCorrectStyle(style);
    return true;
  }
  return TKRVInputObject::ShowRightMessage(info);
}

// ---- Student state ----

xml::Element TKRVFillIn::SaveState(xml::Element node) {
  xml::Element data = node.appendElement(QStringLiteral("data"));
  // This is the model index, which stays meaningful whatever "order" holds.
  data.setAttribute(QStringLiteral("value"), QString::number(selected_));
  data.setAttribute(QStringLiteral("order"), OrderText(order_));
  return data;
}

// A foreign or damaged state must not index past the choices: an "order" that is
// not a permutation of the choices is ignored, a "value" out of range reads as none.
void TKRVFillIn::LoadState(const xml::Element& data) {
  stateLoaded_ = true;
  const QString order = data.attribute(u"order");
  if (order.trimmed().isEmpty()) {
    // A state without an order turns shuffling off, so BuildDisplayOrder gives the model order
    // instead of drawing a new one.
    shuffle_ = false;
    order_.clear();
  } else if (std::optional<std::vector<int>> parsed = ParseOrder(order, ChoiceCount())) {
    order_ = std::move(*parsed);
  }
  const int value = XmlStrToInt(data.attribute(u"value"), -1);
  selected_ = value >= -1 && value < ChoiceCount() ? value : -1;
}

}  // namespace krv
