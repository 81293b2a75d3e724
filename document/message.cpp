/*
 * Keeps a feedback message, made of step names, a condition and a popup size, and renders the
 * named steps into a rich-text document. The steps are held by name and looked up in the problem
 * on rendering, so renames must pass through RenameStep. ConditionHolds evaluates the condition,
 * ShowPopup hands the message to a borrowed service, and both RenderSteps forms end in
 * AppendSteps.
 */
#include "document/message.h"

#include "core/variant.h"
#include "document/borrowed_services.h"
#include "document/content_hooks.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/rtl/string_list.h"
#include "platform/xml/unread_parts.h"

namespace krv {

TKRVMessage::TKRVMessage(TKRVProblem* problem) : problem_(problem) {}

void TKRVMessage::Assign(const TKRVMessage& source) {
  // The problem is taken over along with the names, so they resolve to the same steps as in the
  // source.
  problem_ = source.problem_;
  steps_ = source.steps_;
  condition_ = source.condition_;
  cw_ = source.cw_;
  ch_ = source.ch_;
}

void TKRVMessage::LoadFromXML(const xml::Element& element) {
  steps_.clear();
  cw_ = XmlStrToInt(element.attribute(u"cw"), 70);
  ch_ = XmlStrToInt(element.attribute(u"ch"), 0);
  for (xml::Node node = element.firstChild(); node; node = node.nextSibling()) {
    const xml::Element child = node.toElement();
    // Nodes that are not elements, such as text, are logged and not kept.
    if (child.isNull()) {
      if (problem_) problem_->LogStrayNode(node);
    } else if (SameXmlName(child.name(), "expr")) {
      condition_ = child.text();
    } else if (SameXmlName(child.name(), "display")) {
      steps_.append(child.attribute(u"step"));
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

void TKRVMessage::SaveToXML(xml::Element element) const {
  element.setAttribute(QStringLiteral("cw"), QString::number(cw_));
  element.setAttribute(QStringLiteral("ch"), QString::number(ch_));
  // An absent condition and an empty one mean the same, so an empty one is not written.
  if (!condition_.isEmpty()) element.appendElement(QStringLiteral("expr")).appendText(condition_);
  for (const QString& step : steps_)
    element.appendElement(QStringLiteral("display")).setAttribute(QStringLiteral("step"), step);
}

QString TKRVMessage::GetStepsCommaText() const { return rtl::CommaText(steps_); }

QString TKRVMessage::GetDescription() const {
  if (steps_.isEmpty()) return {};
  // A height of 0 stands for automatic: step A at the default size gives "A, 70 x auto".
  const QString height = ch_ == 0 ? QStringLiteral("auto") : QString::number(ch_);
  return QStringLiteral("%1, %2 x %3").arg(GetStepsCommaText()).arg(cw_).arg(height);
}

void TKRVMessage::RenameStep(const QString& oldName, const QString& newName) {
  // Goes through the whole list, since a step may be listed more than once.
  for (QString& step : steps_)
    if (step.compare(oldName, Qt::CaseInsensitive) == 0) step = newName;
}

bool TKRVMessage::IsEmpty() const { return steps_.isEmpty() && condition_.trimmed().isEmpty(); }

bool TKRVMessage::ConditionHolds() const {
  if (condition_.isEmpty()) return true;
  // A condition that cannot be evaluated counts as not met, whether the problem is absent or the
  // evaluation throws.
  if (!problem_) return false;
  try {
    // A set EvaluateCondition takes precedence over the borrowed expression service.
    if (EvaluateCondition) return EvaluateCondition(*problem_, condition_);
    const auto& evaluate = RequireBorrowedService(borrowedServices().expressions.evaluate, "Expression evaluation");
    return evaluate(*problem_, condition_).toBool();
  } catch (...) {
    return false;
  }
}

int TKRVMessage::ShowPopup(bool modal, bool infoStyle) {
  return RequireBorrowedService(borrowedServices().popups.showFeedback, "The message popup")(*this, modal,
                                                                                             infoStyle);
}

void TKRVMessage::RenderSteps(rt::RichDoc& doc, bool clearFirst) const {
  if (clearFirst) doc.clear();
  // No hooks are passed here, unlike in the view form below.
  if (problem_) AppendSteps(doc, problem_->StyleSheet(), nullptr);
}

void TKRVMessage::RenderSteps(rt::RichView& view) const {
  auto* editor = dynamic_cast<rt::RichEdit*>(&view);
  // Only an editor is emptied first; in a plain view the steps are added to what is there.
  if (editor) view.document().clear();
  if (problem_) {
    TKRVContentHooks hooks(*problem_, &view);
    AppendSteps(view.document(), view.styles() ? *view.styles() : problem_->StyleSheet(), &hooks);
    // Error labels of objects that a later step's content brought in get their controls.
    problem_->ReplaceErrorLabels(view);
  }
  if (editor) editor->documentChanged();
  // Formatting comes last, after the labels are replaced, and runs without a problem too, since
  // the document may just have been cleared.
  view.format();
}

// Callers check problem_ first; it is used here without a test.
void TKRVMessage::AppendSteps(rt::RichDoc& doc, const rt::StyleSheet& styles, rt::RvxmlHooks* hooks) const {
  for (const QString& name : steps_) {
    auto* step = dynamic_cast<TKRVStep*>(problem_->FindElement(name));
    // Names that no longer lead to a step are skipped.
    if (!step) continue;
    // Serves as the mark to roll back to and tells whether anything precedes this step. If reading
    // throws a std::exception, everything past the mark goes, the blank line included, and the
    // next step is tried.
    const int before = doc.count();
    try {
      if (before > 0 && step->NewLine() == TKRVLineMode::AddBlank) doc.appendText({});
      const int first = rt::readRvxml(doc, step->Content(), styles, hooks);
      const bool continues = before > 0 && step->NewLine() == TKRVLineMode::SameLine;
      // The first new item joins the preceding paragraph, unless the step added nothing or begins
      // with a table.
      if (continues && first < doc.count() && doc.item(first).kind() != rt::ItemKind::Table)
        doc.item(first).newParagraph = false;
    } catch (const std::exception&) {
      while (doc.count() > before) doc.take(doc.count() - 1);
    }
  }
}

}  // namespace krv
