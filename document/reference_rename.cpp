/*
 * Finds and rewrites the places where texts name an object: "~" references, and the attributes and
 * markup that hold a bare name. A rename has two phases: PrepareReferenceRename() works out the
 * changed texts while the old name can still be looked up, and the function it returns writes them
 * back. It covers the objects' saved elements, the steps' contents, the text items of their views
 * and the conditions of their messages. The same matching tells which objects a text refers to and
 * what uses an object.
 */
#include "document/reference_rename.h"

#include <QBuffer>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "document/control_info.h"
#include "document/message.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/step.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/table_item.h"

namespace krv {

namespace {

// Calls `visit` with every reference to `object` in `text`, last first, so that a
// caller that rewrites keeps the earlier places valid. Every "~" is looked at on its
// own: an array's index ("~t.~i") is a reference inside a reference.
template <typename Visit>
void forEachReferenceTo(TKRVObjectManager& objects, const QString& text, const TKRVNamedObject& object,
                        Visit visit) {
  // lastIndexOf() takes a start of -1 to mean the last character, so a "~" at position 0 has to
  // end the loop here; searching on from -1 would begin again at the end of the text.
  for (qsizetype at = text.lastIndexOf(u'~'); at >= 0; at = at > 0 ? text.lastIndexOf(u'~', at - 1) : -1) {
    const TKRVReference reference = MatchReferenceAt(objects, text, at + 1);
    if (reference.object == &object) visit(at + 1, reference);
  }
}

// The places in the objects' elements where a whole name stands for another object:
// a slider's variable, a collection's variable and default object, a cursor's or
// grapher's graph (attributes), a collection's members, and an answer box in a
// formula's markup. Each is what comes before the name and what ends it.
struct NamingPlace {
  // Pattern source, put into the expression as it stands, while `after` is literal text that
  // namingPlace() escapes.
  const char* before;
  const char* after;
};
// AnswerBoxesIn() picks the @INPUT entry by its index 2, so the order matters. An entry must not
// hold a capturing group of its own, since group 2 is read as the name.
const NamingPlace kNamingPlaces[] = {
    {R"re(\b(?:varname|enumvar|defobj|graph)=")re", "\""},
    {R"re(<object name=")re", "\""},
    {R"re(@INPUT\{)re", "}"},
};

// `name` is pattern source: callers escape a known name, or pass a group that captures whatever
// name stands there. What comes before the name is group 1, and the ending mark is only looked
// ahead at, so a replacement has to restore group 1 alone.
QRegularExpression namingPlace(const NamingPlace& place, const QString& name) {
  return QRegularExpression(QStringLiteral("(%1)%2(?=%3)")
                                .arg(QLatin1String(place.before), name, QRegularExpression::escape(QLatin1String(place.after))),
                            QRegularExpression::CaseInsensitiveOption);
}

// Whether `text` names `object` in one of the naming places.
bool namesInWhole(const QString& text, const TKRVNamedObject& object) {
  // Spares building the three patterns for a text that does not hold the name at all.
  if (!text.contains(object.Name(), Qt::CaseInsensitive)) return false;
  return std::any_of(std::begin(kNamingPlaces), std::end(kNamingPlaces), [&](const NamingPlace& place) {
    return text.contains(namingPlace(place, QRegularExpression::escape(object.Name())));
  });
}

// The objects' texts as they are written, rewritten.
struct ObjectText {
  TKRVNamedObject* object;
  QString text;
};


std::vector<TKRVMessage*> messagesOf(TKRVStep& step) {
  std::vector<TKRVMessage*> messages;
  for (int i = 0; i < step.WrongMessageCount(); ++i) messages.push_back(&step.GetWrongMessage(i));
  if (step.HasFinalMessage()) messages.push_back(&step.FinalMessage());
  if (step.HasCorrectMessage()) messages.push_back(&step.CorrectMessage());
  return messages;
}

// Removed steps are passed over, so their texts are neither renamed nor counted as using an
// object.
template <typename Visit>
void forEachStep(TKRVProblem& problem, Visit visit) {
  TKRVWindowManager& windows = problem.WindowManager();
  for (int w = 0; w < windows.WindowCount(); ++w) {
    TKRVWindow& window = windows.Windows(w);
    for (int s = 0; s < window.StepCount(); ++s) {
      if (!window.GetStep(s).Removed()) visit(window.GetStep(s));
    }
  }
}

}  // namespace

// A table cell holds a document of its own, which may hold further tables, so the recursion
// reaches text at every depth. The item lists are walked live: `visit` may change an item's text
// but must not add or remove items.
void ForEachTextItem(rt::RichDoc& doc, const std::function<void(rt::Item&)>& visit) {
  for (const auto& item : doc.items()) {
    if (item->asText()) visit(*item);
    if (rt::TableItem* table = item->asTable()) {
      for (const rt::TableItem::Placement& placement : table->grid().cells) ForEachTextItem(placement.cell->doc, visit);
    }
  }
}

// The element is the object's saved form, decoded as UTF-8. Together with ReadWrittenElement() it
// lets a rename change an object through its text, without knowing the fields of each kind.
QString WrittenElement(TKRVNamedObject& object) {
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  object.SaveToStream(stream);
  return QString::fromUtf8(stream.data());
}

void ReadWrittenElement(TKRVNamedObject& object, const QString& text) {
  QBuffer stream;
  // QBuffer ignores setData() once it is open, so the bytes go in first.
  stream.setData(text.toUtf8());
  stream.open(QIODevice::ReadOnly);
  object.LoadFromStream(stream);
}

QString RenameReferencesIn(TKRVObjectManager& objects, const QString& text, const TKRVNamedObject& object,
                           const QString& newName) {
  if (!text.contains(u'~')) return text;
  QString renamed = text;
  // Places are measured in the unchanged `text` but applied to `renamed`. That works because the
  // visits run from last to first, so a replacement shifts only what has already been handled.
  forEachReferenceTo(objects, text, object, [&](qsizetype start, const TKRVReference& reference) {
    if (reference.bracketed) {
      // `start` is the "[", so the name begins one further on, and the property and closing
      // bracket stay. With x renamed to rate, "~[x.unf]" becomes "~[rate.unf]".
      renamed.replace(start + 1, reference.nameEnd - start - 1, newName);
    } else if (reference.nameEnd < text.size() && IsReferenceNameChar(text[reference.nameEnd])) {
      // The name is followed directly by a character that could belong to it, so the new name
      // needs brackets to mark its end. If x exists but x2 does not, "~x2" shows x and then "2";
      // renaming x to rate must give "~[rate]2", as "~rate2" could match an object called rate2.
      renamed.replace(start, reference.nameEnd - start, u'[' + newName + u']');
    } else {
      renamed.replace(start, reference.nameEnd - start, newName);
    }
  });
  return renamed;
}

QString RenameReferencesInElement(TKRVObjectManager& objects, const QString& text, const TKRVNamedObject& object,
                                  const QString& newName) {
  QString renamed = RenameReferencesIn(objects, text, object, newName);
  if (!renamed.contains(object.Name(), Qt::CaseInsensitive)) return renamed;
  QString replacement = newName;
  replacement.replace(u'\\', QStringLiteral("\\\\")).prepend(QStringLiteral("\\1"));
  // Group 1 is put back in front of the new name, so varname="x" becomes varname="rate" with the
  // attribute and its quotes kept.
  for (const NamingPlace& place : kNamingPlaces)
    renamed.replace(namingPlace(place, QRegularExpression::escape(object.Name())), replacement);
  return renamed;
}

std::vector<TKRVNamedObject*> ObjectsReferredToIn(TKRVObjectManager& objects, const QString& text) {
  std::vector<TKRVNamedObject*> found;
  // Names that match no object arrive as null and are dropped. An object named several times is
  // listed once, where it was first found.
  const auto add = [&found](TKRVNamedObject* object) {
    if (object && std::find(found.begin(), found.end(), object) == found.end()) found.push_back(object);
  };
  for (qsizetype at = text.indexOf(u'~'); at >= 0; at = text.indexOf(u'~', at + 1))
    add(MatchReferenceAt(objects, text, at + 1).object);
  for (const NamingPlace& place : kNamingPlaces) {
    // The name is a capturing group here, so any name in the place is read as group 2 and then
    // looked up.
    const QRegularExpression naming = namingPlace(place, QStringLiteral("([^\"{}<>]*)"));
    for (const QRegularExpressionMatch& match : naming.globalMatch(text)) add(objects.FindObject(match.captured(2)));
  }
  return found;
}

// Names come in text order as they are written, with repeats and without a check that such objects
// exist; "@INPUT{}" gives an empty name.
QStringList AnswerBoxesIn(const QString& text) {
  QStringList names;
  const QRegularExpression box = namingPlace(kNamingPlaces[2], QStringLiteral("([^\"{}<>]*)"));
  for (const QRegularExpressionMatch& match : box.globalMatch(text)) names << match.captured(2);
  return names;
}

// A plain search for "~" and the name would not do: "~x2" refers to x2 when that object exists,
// and to x only when it does not.
bool HoldsReferenceTo(TKRVObjectManager& objects, const QString& text, const TKRVNamedObject& object) {
  bool found = false;
  if (text.contains(u'~')) forEachReferenceTo(objects, text, object, [&](qsizetype, const TKRVReference&) { found = true; });
  return found;
}

// Must be called while `object` still bears its old name, because references are recognised by
// looking names up among the objects. The returned function holds a reference to the problem and
// bare pointers to objects, steps, items, editors and messages, so it has to run before any of
// them is destroyed.
std::function<void()> PrepareReferenceRename(TKRVProblem& problem, const TKRVNamedObject& object,
                                             const QString& newName) {
  TKRVObjectManager& objects = problem.ObjectManager();
  const auto rename = [&](const QString& text) { return RenameReferencesIn(objects, text, object, newName); };

  std::vector<ObjectText> objectTexts;
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    TKRVNamedObject& each = *objects.Objects(i);
    // One object that cannot be written costs a warning, and the others are still renamed.
    try {
      const QString written = WrittenElement(each);
      const QString renamed = RenameReferencesInElement(objects, written, object, newName);
      if (renamed != written) objectTexts.push_back({&each, renamed});
    } catch (const std::exception& error) {
      problem.AddWarning(QStringLiteral("%1: references to %2 were not renamed: %3")
                             .arg(each.Name(), object.Name(), QString::fromUtf8(error.what())));
    }
  }

  std::vector<std::pair<TKRVStep*, QString>> contents;
  std::vector<std::pair<rt::Item*, QString>> texts;
  std::vector<rt::RichEdit*> editors;
  std::vector<std::pair<TKRVMessage*, QString>> conditions;
  forEachStep(problem, [&](TKRVStep& step) {
    const QString content = rename(step.Content());
    if (content != step.Content()) contents.emplace_back(&step, content);
    // A step with a view has its text in the view's items as well as in its content, so both are
    // rewritten.
    if (rt::RichView* view = step.View()) {
      bool changed = false;
      ForEachTextItem(view->document(), [&](rt::Item& item) {
        QString text = rename(item.text);
        if (text == item.text) return;
        texts.emplace_back(&item, std::move(text));
        changed = true;
      });
      if (auto* editor = qobject_cast<rt::RichEdit*>(view); editor && changed) editors.push_back(editor);
    }
    for (TKRVMessage* message : messagesOf(step)) {
      const QString condition = rename(message->Condition());
      if (condition != message->Condition()) conditions.emplace_back(message, condition);
    }
  });

  return [&problem, objectTexts = std::move(objectTexts), contents = std::move(contents), texts = std::move(texts),
          editors = std::move(editors), conditions = std::move(conditions)] {
    for (const ObjectText& text : objectTexts) {
      // Loading may fail after part of the new text has been read, so the present form is kept to
      // be loaded again in that case.
      const QString before = WrittenElement(*text.object);
      try {
        ReadWrittenElement(*text.object, text.text);
      } catch (const std::exception& error) {
        ReadWrittenElement(*text.object, before);
        problem.AddWarning(QStringLiteral("%1: references were not renamed: %2")
                               .arg(text.object->Name(), QString::fromUtf8(error.what())));
      }
    }
    for (const auto& [step, content] : contents) step->SetContent(content);
    // Text changed beside the editor's undo would be undone into the wrong places.
    for (const auto& [item, text] : texts) item->text = text;
    // The item texts were assigned directly, not through the editor, so it is told to format
    // itself again.
    for (rt::RichEdit* editor : editors) {
      editor->clearUndo();
      editor->format();
    }
    for (const auto& [message, condition] : conditions) message->SetCondition(condition);
    // The controls of the objects read anew show what they now refer to.
    TKRVObjectManager& objects = problem.ObjectManager();
    // Collected first, so that the control records are not being walked while controls are
    // refreshed. A QPointer turns null when its widget is deleted, and the loop below then skips
    // that control.
    std::vector<std::pair<rt::RichView*, QPointer<QWidget>>> placed;
    for (int i = 0; i < objects.ControlCount(); ++i) {
      const TKRVControlInfo& record = *objects.Controls(i);
      for (const ObjectText& text : objectTexts) {
        if (record.object == text.object && record.view && record.control) placed.emplace_back(record.view, record.control);
      }
    }
    for (const auto& [view, control] : placed) {
      if (control) objects.RefreshControls(*view, control);
    }
  };
}

// Lists the names of the using objects in manager order, then one entry for the exercise text
// however many steps use the object. The object itself and removed objects are left out.
QStringList UsersOf(TKRVProblem& problem, const TKRVNamedObject& object) {
  TKRVObjectManager& objects = problem.ObjectManager();
  // A name no object bears: whether renaming to it changes a text tells whether the
  // text places the object.
  const QString probe = QStringLiteral("#");
  const auto uses = [&](const QString& text) {
    return HoldsReferenceTo(objects, text, object) || RenameControlReferences(text, object.Name(), probe) != text;
  };
  QStringList users;
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    TKRVNamedObject& each = *objects.Objects(i);
    if (&each == &object || each.Removed()) continue;
    try {
      const QString written = WrittenElement(each);
      if (uses(written) || namesInWhole(written, object)) users << each.Name();
    } catch (const std::exception&) {
      // An object that cannot be written names nothing here.
    }
  }
  bool inText = false;
  forEachStep(problem, [&](TKRVStep& step) {
    QString content = step.Content();
    // Where a view exists, what it holds now is searched in place of the step's stored content.
    if (rt::RichView* view = step.View()) content = problem.SaveContentXML(*view);
    bool inConditions = false;
    for (TKRVMessage* message : messagesOf(step)) inConditions |= HoldsReferenceTo(objects, message->Condition(), object);
    inText |= inConditions || uses(content);
  });
  if (inText) users << QStringLiteral("the exercise text");
  return users;
}

}  // namespace krv
