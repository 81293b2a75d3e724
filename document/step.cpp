/*
 * Reads, holds and writes one step: flags, messages, detour and rich text, the last kept as XML
 * text in content_. While a view is set, its document is the current text; RefreshContent copies
 * it into content_, and WriteXML has this done before the content is written. Children that
 * ReadParts does not take are kept in keywords_ and written back last. The free functions put rich
 * text into normal form and rename control references, handing back the text they were given when
 * it cannot be parsed.
 */
#include "document/step.h"

#include <QStringList>

#include "document/content_hooks.h"
#include "document/detour.h"
#include "document/message.h"
#include "document/problem.h"
#include "document/window.h"
#include "document/xml_readers.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/xml/document.h"
#include "platform/xml/kept_keywords.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// The document's hooks without live controls, remembering whether reading skipped
// anything (a logged element, an item element that gave no item).
class NormalFormHooks : public TKRVContentHooks {
 public:
  explicit NormalFormHooks(TKRVProblem& problem) : TKRVContentHooks(problem, nullptr) {}
  bool readElement(const xml::Element& element, const rt::StyleSheet& styles,
                   std::unique_ptr<rt::Item>& item) override {
    const bool known = TKRVContentHooks::readElement(element, styles, item);
    // An element that is recognised but gives no item would vanish when the document is written
    // again, so it counts as lost.
    if (known && !item) lost = true;
    return known;
  }
  void log(const QString&) override { lost = true; }
  bool lost = false;
};

// The reference of a control item ("S1", "S1.output") with the object `oldName`
// renamed; false when it refers to another object.
bool RenameReference(QString& reference, const QString& oldName, const QString& newName) {
  // Only the part before the first dot is compared, whole and without regard to case. Renaming S1
  // to T2 turns "s1.output" into "T2.output" (dot is 2, and the rest is kept from the dot on),
  // while "S10" stays as it is.
  const qsizetype dot = reference.indexOf(u'.');
  if (QStringView(reference).left(dot < 0 ? reference.size() : dot).compare(oldName, Qt::CaseInsensitive) != 0)
    return false;
  reference = newName + (dot < 0 ? QString() : reference.mid(dot));
  return true;
}

xml::Document ParseRichText(const QString& rvxml) { return xml::Document::parse(rvxml.toUtf8(), {}); }

// Walks down through the elements that are not controls; the children of a control are not
// visited. The flag is set here but never cleared, so one hit anywhere in the tree survives the
// recursion.
void RenameControls(xml::Element element, const QString& oldName, const QString& newName, bool& renamed) {
  for (xml::Element child : element.childElements()) {
    if (!SameXmlName(child.name(), "control")) {
      RenameControls(child, oldName, newName, renamed);
      continue;
    }
    QString reference = child.hasAttribute(u"name") ? child.attribute(u"name") : child.text();
    if (!RenameReference(reference, oldName, newName)) continue;
    // The reader prefers the attribute to the text, so it also renames a reference
    // written as the element's text.
    child.setAttribute(QStringLiteral("name"), reference);
    renamed = true;
  }
}

}  // namespace

// The order must follow TKRVLineMode: ReadParts casts the index found here to the enum, and
// WriteXML casts it back.
const QStringList& LineModeWords() {
  static const QStringList words{"addblank", "nextline", "sameline"};
  return words;
}

QString NormalRichText(TKRVProblem& problem, const QString& rvxml) {
  if (rvxml.isEmpty()) return rvxml;
  try {
    rt::RichDoc doc;
    NormalFormHooks hooks(problem);
    const rt::StyleSheet& styles = problem.StyleSheet();
    rt::readRvxml(doc, rvxml, styles, &hooks);
    return hooks.lost ? rvxml : rt::writeRvxml(doc, styles, &hooks);
  } catch (const std::exception&) {
    return rvxml;
  }
}

QString RenameControlReferences(const QString& rvxml, const QString& oldName, const QString& newName) {
  // A cheap test that spares the parse. It may let through text that merely contains the name,
  // such as S10 for S1; the comparison in RenameReference then decides.
  if (rvxml.isEmpty() || !rvxml.contains(oldName, Qt::CaseInsensitive)) return rvxml;
  try {
    const xml::Document document = ParseRichText(rvxml);
    bool renamed = false;
    RenameControls(document.documentElement(), oldName, newName, renamed);
    // Text without a match goes back as it came, not serialised again, so its layout does not
    // change.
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

// The problem type is asked at each call, so a detour that exists outside a guided solution counts
// as absent, and WriteXML then leaves it out.
bool TKRVStep::HasDetour() { return InGuidedSolution() && detour_ && detour_->Count() > 0; }

TKRVDetour& TKRVStep::Detour() {
  if (!detour_) detour_ = std::make_unique<TKRVDetour>(this);
  return *detour_;
}

// ReadParts hands over unread children through static calls, so it has to run inside the scope
// opened here; what the scope gathers goes to keywords_ for WriteUnread.
void TKRVStep::ReadXML(const xml::Element& element) {
  keywords_.KeepUnread(UnreadPartsScope::Read(element, [&] { ReadParts(element); }));
}

void TKRVStep::ReadParts(const xml::Element& element) {
  pause_ = XmlStrToBool(element.attribute(u"pause"), false);
  clear_ = XmlStrToBool(element.attribute(u"clear"), false);
  import_ = XmlStrToBool(element.attribute(u"import"), false);
  newLine_ = static_cast<TKRVLineMode>(keywords_.Read(u"newline", element.attribute(u"newline"), LineModeWords(), 0));
  for (const xml::Element& child : element.childElements()) {
    const QString tag = child.name();
    if (SameXmlName(tag, "msgwrong")) {
      AddWrongMessage().LoadFromXML(child);
    } else if (SameXmlName(tag, "msgfinal")) {
      FinalMessage().LoadFromXML(child);
    } else if (SameXmlName(tag, "msgcorrect")) {
      CorrectMessage().LoadFromXML(child);
    } else if (SameXmlName(tag, "detour")) {
      // The answer depends on the problem type, which therefore has to be set before the steps are
      // read.
      if (InGuidedSolution()) {
        Detour().LoadFromXML(child);
      } else {
        KeywordWarningScope::Say(QStringLiteral("A detour in an exercise that is not a guided solution is not read: it is saved as written"));
        UnreadPartsScope::KeepChild(child, KeptChildLine::AlreadyLogged);
      }
    } else if (SameXmlName(tag, "rvxml")) {
      content_ = child.toStandaloneXml();
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

// view_ is a plain pointer and would dangle after the view is destroyed. viewObject_ turns null by
// itself then, so it is the one tested; SetView has to set both together.
rt::RichView* TKRVStep::View() const { return viewObject_ ? view_ : nullptr; }

void TKRVStep::SetView(rt::RichView* view) {
  view_ = view;
  viewObject_ = view;
}

void TKRVStep::StoreContent(rt::RichView& editor) {
  if (TKRVProblem* problem = Problem()) content_ = problem->SaveContentXML(editor);
}

void TKRVStep::ClearUndo() {
  if (auto* editor = dynamic_cast<rt::RichEdit*>(View())) editor->clearUndo();
}

void TKRVStep::RefreshContent() {
  TKRVProblem* problem = Problem();
  if (!problem) return;
  if (rt::RichView* view = View())
    content_ = problem->SaveContentXML(*view);
  else if (problem->Authoring())
    content_ = NormalRichText(*problem, content_);
}

void TKRVStep::WriteXML(xml::Element element) {
  element.setAttribute(QStringLiteral("name"), Name());
  if (pause_) element.setAttribute(QStringLiteral("pause"), QStringLiteral("1"));
  if (clear_) element.setAttribute(QStringLiteral("clear"), QStringLiteral("1"));
  if (import_) element.setAttribute(QStringLiteral("import"), QStringLiteral("1"));
  keywords_.Write(element, u"newline", LineModeWords(), static_cast<int>(newLine_),
                  static_cast<int>(TKRVLineMode::AddBlank));
  // Empty messages are left out, so later indexes shift after a reload: with the second of three
  // empty, the third comes back as the second.
  for (const auto& message : wrongMessages_)
    if (!message->IsEmpty()) message->SaveToXML(element.appendElement(QStringLiteral("msgwrong")));
  if (finalMessage_ && !finalMessage_->IsEmpty())
    finalMessage_->SaveToXML(element.appendElement(QStringLiteral("msgfinal")));
  if (correctMessage_ && !correctMessage_->IsEmpty())
    correctMessage_->SaveToXML(element.appendElement(QStringLiteral("msgcorrect")));
  // A detour of nameless entries only would be written empty and read back as none.
  if (HasDetour() && detour_->HasNamedStep()) detour_->SaveToXML(element.appendElement(QStringLiteral("detour")));
  WriteContent(element);
  // Last, so that a kept child that followed the content goes after it.
  keywords_.WriteUnread(element);
}

// Writing can change the step too: RefreshContent may replace content_ before it is parsed. The
// root element of the parsed text is then imported into the caller's element.
void TKRVStep::WriteContent(xml::Element element) {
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
  // Tests detour_ itself and not HasDetour, so the names in it are kept up to date even while the
  // problem is not a guided solution.
  if (detour_) detour_->RenameStep(oldName, newName);
}

void TKRVStep::ObjectNameChanged(const QString& oldName, const QString& newName) {
  // The view's items are renamed as well as content_, because the next RefreshContent overwrites
  // content_ with what the view holds and would bring the old name back.
  if (rt::RichView* view = View()) {
    view->document().forEachControlItem([&](rt::ControlItem& item) {
      RenameReference(item.text, oldName, newName);
      return true;
    });
  }
  content_ = RenameControlReferences(content_, oldName, newName);
}

void TKRVStep::ElementDeleted(const QString& name) {
  if (detour_) detour_->Remove(name);
}

void TKRVStep::ElementsDeleted(const QStringList& names) {
  if (!detour_) return;
  for (const QString& name : names) detour_->Remove(name);
}

}  // namespace krv
