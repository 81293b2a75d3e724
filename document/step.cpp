#include "document/step.h"

#include <QStringList>

#include "document/detour.h"
#include "document/message.h"
#include "document/problem.h"
#include "document/window.h"
#include "document/xml_readers.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rvxml_hooks.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/xml/document.h"

namespace krv {

namespace {

// Default hooks that remember whether reading skipped anything.
class LossWatch : public rt::RvxmlHooks {
 public:
  void log(const QString&) override { lost = true; }
  bool lost = false;
};

xml::Document ParseRichText(const QString& rvxml) { return xml::Document::parse(rvxml.toUtf8(), {}); }

void RenameControls(xml::Element element, const QString& oldName, const QString& newName, bool& renamed) {
  for (xml::Element child : element.childElements()) {
    if (!SameXmlName(child.name(), "control")) {
      RenameControls(child, oldName, newName, renamed);
      continue;
    }
    const bool byAttribute = child.hasAttribute(u"name");
    const QString reference = byAttribute ? child.attribute(u"name") : child.text();
    const qsizetype dot = reference.indexOf(u'.');
    const QString name = dot < 0 ? reference : reference.left(dot);
    if (name.compare(oldName, Qt::CaseInsensitive) != 0) continue;
    // The reader prefers the attribute to the text, so it also renames a reference
    // written as the element's text.
    child.setAttribute(QStringLiteral("name"), newName + (dot < 0 ? QString() : reference.mid(dot)));
    renamed = true;
  }
}

}  // namespace

const QStringList& LineModeWords() {
  static const QStringList words{"addblank", "nextline", "sameline"};
  return words;
}

QString NormalRichText(const QString& rvxml, const rt::StyleSheet& styles) {
  if (rvxml.isEmpty()) return rvxml;
  try {
    rt::RichDoc doc;
    LossWatch hooks;
    rt::readRvxml(doc, rvxml, styles, &hooks);
    return hooks.lost ? rvxml : rt::writeRvxml(doc, styles, &hooks);
  } catch (const std::exception&) {
    return rvxml;
  }
}

QString RenameControlReferences(const QString& rvxml, const QString& oldName, const QString& newName) {
  if (rvxml.isEmpty() || !rvxml.contains(oldName, Qt::CaseInsensitive)) return rvxml;
  try {
    const xml::Document document = ParseRichText(rvxml);
    bool renamed = false;
    RenameControls(document.documentElement(), oldName, newName, renamed);
    return renamed ? document.documentElement().toXml() : rvxml;
  } catch (const std::exception&) {
    return rvxml;
  }
}

TKRVStep::TKRVStep(TKRVWindow* window) : TKRVElement(window) {}

TKRVStep::~TKRVStep() {
  if (TKRVProblem* problem = Problem()) problem->StepDestroyed(*this);
}

TKRVWindow* TKRVStep::Window() const { return static_cast<TKRVWindow*>(Owner()); }

bool TKRVStep::InGuidedSolution() {
  TKRVProblem* problem = Problem();
  return problem && problem->ProblemType() == ptGuided;
}

TKRVMessage& TKRVStep::AddWrongMessage() {
  wrongMessages_.push_back(std::make_unique<TKRVMessage>(Problem()));
  return *wrongMessages_.back();
}

TKRVMessage& TKRVStep::FinalMessage() {
  if (!finalMessage_) finalMessage_ = std::make_unique<TKRVMessage>(Problem());
  return *finalMessage_;
}

TKRVMessage& TKRVStep::CorrectMessage() {
  if (!correctMessage_) {
    correctMessage_ = std::make_unique<TKRVMessage>(Problem());
    correctMessage_->SetCorrectStyle(true);
  }
  return *correctMessage_;
}

bool TKRVStep::HasDetour() { return InGuidedSolution() && detour_ && detour_->Count() > 0; }

TKRVDetour& TKRVStep::Detour() {
  if (!detour_) detour_ = std::make_unique<TKRVDetour>(this);
  return *detour_;
}

void TKRVStep::ReadXML(const xml::Element& element) {
  pause_ = XmlStrToBool(element.attribute(u"pause"), false);
  clear_ = XmlStrToBool(element.attribute(u"clear"), false);
  import_ = XmlStrToBool(element.attribute(u"import"), false);
  newLine_ = static_cast<TKRVLineMode>(XmlStrToIndex(element.attribute(u"newline"), LineModeWords(), 0));
  for (const xml::Element& child : element.childElements()) {
    const QString tag = child.name();
    if (SameXmlName(tag, "msgwrong")) {
      AddWrongMessage().LoadFromXML(child);
    } else if (SameXmlName(tag, "msgfinal")) {
      FinalMessage().LoadFromXML(child);
    } else if (SameXmlName(tag, "msgcorrect")) {
      CorrectMessage().LoadFromXML(child);
    } else if (SameXmlName(tag, "detour")) {
      if (InGuidedSolution()) Detour().LoadFromXML(child);
    } else if (SameXmlName(tag, "rvxml")) {
      content_ = child.toXml();
    }
  }
}

void TKRVStep::RefreshContent() {
  TKRVProblem* problem = Problem();
  if (problem && problem->Authoring()) content_ = NormalRichText(content_, problem->StyleSheet());
}

void TKRVStep::WriteXML(xml::Element element) {
  element.setAttribute(QStringLiteral("name"), Name());
  if (pause_) element.setAttribute(QStringLiteral("pause"), QStringLiteral("1"));
  if (clear_) element.setAttribute(QStringLiteral("clear"), QStringLiteral("1"));
  if (import_) element.setAttribute(QStringLiteral("import"), QStringLiteral("1"));
  if (newLine_ != TKRVLineMode::AddBlank)
    element.setAttribute(QStringLiteral("newline"), LineModeWords()[static_cast<int>(newLine_)]);
  for (const auto& message : wrongMessages_)
    if (!message->IsEmpty()) message->SaveToXML(element.appendElement(QStringLiteral("msgwrong")));
  if (finalMessage_ && !finalMessage_->IsEmpty())
    finalMessage_->SaveToXML(element.appendElement(QStringLiteral("msgfinal")));
  if (correctMessage_ && !correctMessage_->IsEmpty())
    correctMessage_->SaveToXML(element.appendElement(QStringLiteral("msgcorrect")));
  if (HasDetour()) detour_->SaveToXML(element.appendElement(QStringLiteral("detour")));
  RefreshContent();
  if (content_.isEmpty()) return;
  try {
    const xml::Document document = ParseRichText(content_);
    element.appendImported(document.documentElement());
  } catch (const std::exception& error) {
    // Kept in memory; the file cannot hold text that is not XML.
    if (TKRVProblem* problem = Problem())
      problem->Log(QStringLiteral("Step <%1>: content is not XML and was not written: %2")
                       .arg(Name(), QString::fromUtf8(error.what())));
  }
}

void TKRVStep::ElementNameChanged(const QString& oldName, const QString& newName) {
  for (const auto& message : wrongMessages_) message->RenameStep(oldName, newName);
  if (finalMessage_) finalMessage_->RenameStep(oldName, newName);
  if (correctMessage_) correctMessage_->RenameStep(oldName, newName);
  if (detour_) detour_->RenameStep(oldName, newName);
}

void TKRVStep::ObjectNameChanged(const QString& oldName, const QString& newName) {
  content_ = RenameControlReferences(content_, oldName, newName);
}

void TKRVStep::ElementDeleted(const QString& name) {
  if (detour_) detour_->Remove(name);
}

}  // namespace krv
