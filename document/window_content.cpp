// Window text: rich-text XML loaded into views and editors with their live
// controls and symbols, and written back.

#include <QImage>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <utility>

#include "document/answer_graphs.h"
#include "document/borrowed_services.h"
#include "document/control_info.h"
#include "document/named_object.h"
#include "document/content_hooks.h"
#include "document/inline_formula_switch.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/shown_text_budget.h"
#include "document/reference_rename.h"
#include "document/step.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"
#include "platform/ui/event_guard.h"
#include "platform/xml/node.h"

namespace krv {

namespace {

std::unique_ptr<rt::InlineItem> symbolItem(const QString& markup, int textStyleNo) {
  return RequireBorrowedService(borrowedServices().markup.symbolItem, "Symbol items")(markup, textStyleNo);
}

// "&alpha;" for the Symbol-font character that the older "symbol" element holds;
// empty when the symbol table has none.
QString symbolCharMarkup(const QString& text) {
  if (text.isEmpty() || text.front().unicode() > 0xFF) return {};
  const QString entity = RequireBorrowedService(borrowedServices().markup.symbolCharEntity, "Symbol table")(
      static_cast<unsigned char>(text.front().unicode()));
  return entity.isEmpty() ? QString() : u'&' + entity + u';';
}

// The editor that holds the view: the view itself or one of its parents.
const rt::RichEdit* enclosingEditor(const QWidget& view) {
  for (const QWidget* widget = &view; widget; widget = widget->parentWidget()) {
    if (const auto* editor = qobject_cast<const rt::RichEdit*>(widget)) return editor;
  }
  return nullptr;
}

bool holdsContent(const rt::RichDoc& doc) {
  return doc.count() > 1 || (doc.count() == 1 && !doc.item(0).text.isEmpty());
}

constexpr char kInlineFormulasProperty[] = "krvInlineFormulas";

}  // namespace

void SetInlineFormulas(rt::RichView& editor, bool on) {
  if (qobject_cast<rt::RichEdit*>(&editor)) editor.setProperty(kInlineFormulasProperty, on);
}

bool InlineFormulas(const rt::RichView& view) {
  return qobject_cast<const rt::RichEdit*>(&view) && view.property(kInlineFormulasProperty).toBool();
}

QString HelpKeyword(const QWidget& control) { return control.property(kHelpKeywordProperty).toString(); }

void SetHelpKeyword(QWidget& control, const QString& keyword) {
  control.setProperty(kHelpKeywordProperty, keyword);
}

namespace {

std::unique_ptr<rt::ControlItem> NewControlItem(const QString& name, const QString& data) {
  const auto& make = borrowedServices().markup.controlItem;
  std::unique_ptr<rt::ControlItem> item = make ? make() : std::make_unique<rt::ControlItem>();
  item->text = name;
  item->data = data;
  return item;
}

}  // namespace

std::unique_ptr<rt::ControlItem> TKRVContentHooks::controlItem(const QString& name, const QString& data) {
  std::unique_ptr<rt::ControlItem> item = NewControlItem(name, data);
  if (!view_) return item;
  QString reference = name;
  const auto* editor = qobject_cast<const rt::RichEdit*>(view_);
  const bool pasting = editor && editor->isPasting();
  const bool carried = pasting && problem_.Authoring() && carried_.Carries(reference);
  const bool copied = carried && !carried_.Shares(reference);
  if (carried) reference = carried_.Paste(problem_, reference);
  QWidget* control = pasting && !carried ? problem_.ControlNeeded(*view_, reference, data)
                                         : problem_.ObjectManager().CreateObjectControl(*view_, reference, data);
  if (copied && control) SetHelpKeyword(*control, u'@' + reference.section(u'.', 0, 0));
  item->setWidget(control);
  item->text = reference;
  // A control made for a pasted copy of its object names the copy; the reference
  // keeps its property ("S2.output"), so the item still shows what it showed.
  const QString keyword = control ? HelpKeyword(*control) : QString();
  if (keyword.startsWith(u'@')) {
    const qsizetype dot = reference.indexOf(u'.');
    item->text = keyword.mid(1) + (dot > 0 ? reference.mid(dot) : QString());
  }
  return item;
}

QString TKRVContentHooks::controlData(const rt::ControlItem& item) const {
  // A control without a record (an item the player left empty) keeps the data it was read with.
  QWidget* control = item.widget();
  if (!control || !problem_.ObjectManager().FindControlInfo(control)) return item.data;
  return problem_.ObjectManager().GetControlData(control);
}

bool TKRVContentHooks::readElement(const xml::Element& element, const rt::StyleSheet& styles,
                                   std::unique_ptr<rt::Item>& item) {
  const QString tag = element.name();
  const bool current = tag.compare(u"krvsym", Qt::CaseInsensitive) == 0;
  if (!current && tag.compare(u"symbol", Qt::CaseInsensitive) != 0) return false;
  const QString markup = current ? element.text() : symbolCharMarkup(element.text());
  if (markup.isEmpty()) return true;
  const int textStyleNo = std::max(0, styles.findTextStyle(element.attribute(u"textstyle")));
  item = symbolItem(markup, textStyleNo);
  return true;
}

void TKRVContentHooks::log(const QString& line) { problem_.AddWarning(line); }

QString TKRVContentHooks::clipHead(const std::vector<const rt::Item*>& items) const {
  // Text a student copies never carries the objects: their elements hold the solutions.
  if (!problem_.Authoring()) return {};
  QStringList references;
  for (const rt::Item* item : items) {
    if (const rt::ControlItem* control = item->asControl()) references << control->text;
    if (const rt::TableItem* table = item->asTable()) {
      for (const rt::TableItem::Placement& placement : table->grid().cells) {
        placement.cell->doc.forEachControlItem([&references](rt::ControlItem& control) {
          references << control.text;
          return true;
        });
      }
    }
  }
  return CarriedObjectsXml(problem_, references);
}

void TKRVContentHooks::readClipHead(const xml::Element& rvxml) { carried_.Read(rvxml); }

void TKRVContentHooks::readClipItems(rt::RichDoc& read) {
  ForEachTextItem(read, [this](rt::Item& item) { item.text = carried_.RetargetedText(problem_, item.text); });
  if (view_ && problem_.Authoring()) PlaceUnshownGraphs(read);
}

// A pasted answer object whose graph no text shows would leave the student nothing
// to answer on: the graph comes into the text with it, on a line of its own before
// the object's line.
void TKRVContentHooks::PlaceUnshownGraphs(rt::RichDoc& read) {
  QSet<QString> placed;
  read.forEachControlItem([&placed](rt::ControlItem& item) {
    placed.insert(item.text.section(u'.', 0, 0).toLower());
    return true;
  });
  for (int i = 0; i < read.count(); ++i) {
    const rt::ControlItem* control = read.item(i).asControl();
    TKRVNamedObject* object = control ? problem_.FindObject(control->text.section(u'.', 0, 0)) : nullptr;
    const QString graph = object ? AnswerGraphOf(*object) : QString();
    if (graph.isEmpty() || placed.contains(graph.toLower()) || !problem_.FindObject(graph) ||
        PlacedInText(problem_, graph))
      continue;
    placed.insert(graph.toLower());
    int start = i;
    while (!read.startsParagraph(start)) --start;
    QString reference = graph;
    std::unique_ptr<rt::ControlItem> item = NewControlItem(graph, {});
    item->setWidget(problem_.ObjectManager().CreateObjectControl(*view_, reference, {}));
    item->text = reference;
    item->paraNo = read.item(start).paraNo;
    read.item(start).newParagraph = true;
    read.insert(start, std::move(item));
    ++i;
  }
}

rt::PictureBudget* TKRVContentHooks::pictureBudget() { return &problem_.Pictures(); }

void TKRVProblem::LoadContentXML(rt::RichView& view, const QString& text) {
  LoadContent(view, text, true, TKRVLineMode::NextLine);
}

int TKRVProblem::LoadContent(rt::RichView& target, const QString& text, bool format, TKRVLineMode mode) {
  const ShownTextBudgetScope shown(this);
  rt::RichDoc& doc = target.document();
  const std::uint64_t revisionBeforeReading = doc.revision();
  auto* editor = dynamic_cast<rt::RichEdit*>(&target);
  if (editor) {
    if (EditingDisplay() && holdsContent(doc)) {
      if (CurrentStep()) mergedSteps_ << CurrentStep()->Name();
    } else {
      doc.clear();  // not the editor's clear(): that leaves an empty paragraph behind
    }
  }
  const int kept = doc.count();
  int before = kept;
  if (before > 0 && mode == TKRVLineMode::AddBlank) {
    doc.appendText({});
    ++before;
  }
  TKRVContentHooks hooks(*this, &target);
  const int first = rt::readRvxml(doc, text, target.styles() ? *target.styles() : StyleSheet(), &hooks);
  if (before > 0 && mode == TKRVLineMode::SameLine && first < doc.count() && !doc.item(first).asTable())
    doc.item(first).newParagraph = false;
  // Tidying the editor's text may join text items, never control items.
  std::vector<rt::ControlItem*> read;
  doc.forEachControlItem(
      [&read](rt::ControlItem& item) {
        read.push_back(&item);
        return true;
      },
      first);
  if (editor) editor->documentAppended(kept, revisionBeforeReading);
  // What ReplaceErrorLabels does, for the text read.
  if (Displaying()) {
    ObjectManager().RefreshReadControls(target, revisionBeforeReading, read);
  } else {
    ObjectManager().RefreshAppendedControls(target, read);
  }
  // Brought up to date, not laid out anew: what was there before stands, so a long
  // window grows by the text added to it.
  if (format) target.docLayout();
  return before;
}

QString TKRVProblem::SaveContentXML(rt::RichView& view) {
  rt::StyleSheet& sheet = view.styles() ? *view.styles() : StyleSheet();
  NormalizeStyleNames(&sheet);
  TKRVContentHooks hooks(*this, nullptr);
  return rt::RvxmlWriter(sheet, &hooks).write(view.document());
}

QWidget* TKRVProblem::CreateObjectControlFor(rt::RichView& view, const QString& name) {
  QString reference = name;
  return ObjectManager().CreateObjectControl(view, reference, {});
}

void TKRVProblem::ReplaceErrorLabels(rt::RichView& view) { ObjectManager().RefreshControls(view, nullptr); }

QWidget* TKRVProblem::ControlNeeded(rt::RichView& view, QString& reference, const QString& data) {
  TKRVNamedObject* object = FindObject(reference);
  const bool copies = object && ((Authoring() && !ObjectIs(*object, ObjectKind::Variable)) ||
                                 (BuilderOwned() && (ObjectIs(*object, ObjectKind::PopupStep) ||
                                                     ObjectIs(*object, ObjectKind::DetourLink))));
  const rt::RichEdit* editor = copies ? enclosingEditor(view) : nullptr;
  TKRVNamedObject* copy = editor && editor->isPasting() ? CopyObject(object->Name()) : nullptr;
  if (!copy) return ObjectManager().CreateObjectControl(view, reference, data);
  const qsizetype dot = reference.indexOf(u'.');
  reference = dot < 0 ? copy->Name() : copy->Name() + reference.mid(dot);
  QWidget* control = ObjectManager().CreateObjectControl(view, reference, data);
  if (control) SetHelpKeyword(*control, u'@' + copy->Name());
  return control;
}

void TKRVProblem::ControlAction(rt::RichView& view, rt::ControlAction action, QWidget* control) {
  if (action == rt::ControlAction::Pasted) {
    ObjectManager().RefreshControls(view, control);
    return;
  }
  const TKRVControlInfo* record = ObjectManager().FindControlInfo(control);
  TKRVNamedObject* object = record ? record->object : nullptr;
  if (!object) return;
  if (action == rt::ControlAction::MovedFromUndo) {
    object->SetRemoved(false);
    FollowRemoval(*this, *object, false);
  } else if (Authoring() && !ObjectIs(*object, ObjectKind::Variable)) {
    object->SetRemoved(true);
    // Whether anything still uses what came with it is known when the edit is done:
    // an undone paste takes its items out one by one.
    removedInEdit_ << object->Name();
  }
}

void TKRVProblem::BindContentView(rt::RichView& view) {
  view.setStyles(SharedStyleSheet());
  view.setHooks(std::make_shared<TKRVContentHooks>(*this, &view));
  view.setControlPicture([this](QWidget* control) { return ControlPrintPicture(control); });
  if (auto* editor = qobject_cast<rt::RichEdit*>(&view)) {
    QObject::connect(editor, &rt::RichEdit::controlAction, editor,
                     ui::guard("Exercise text", [this, editor](QWidget* control, rt::ControlAction action) {
                       ControlAction(*editor, action, control);
                     }));
    QObject::connect(editor, &rt::RichView::changed, editor, ui::guard("Exercise text", [this] {
                       for (const QString& name : std::exchange(removedInEdit_, {})) {
                         TKRVNamedObject* object = FindObject(name);
                         if (object && object->Removed()) FollowRemoval(*this, *object, true);
                       }
                     }));
  }
}

QImage TKRVProblem::ControlPrintPicture(QWidget* control) {
  QImage picture;
  ObjectManager().PaintControl(control, picture);
  return picture;
}

}  // namespace krv
