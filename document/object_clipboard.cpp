/*
 * Carries exercise objects across the clipboard as XML and rebuilds them in the exercise the text
 * is pasted into. Copying starts from the names in the text and follows references, through each
 * object's written element and the steps it shows, until nothing new turns up. Pasting begins with
 * Read; the first Paste of a carried name settles everything carried at once, and later calls only
 * look up the resulting name. The new names stay in two maps until the next Read or Clear, so text
 * can be retargeted only after that first Paste. Removing or restoring an object later takes along
 * what was pasted with it.
 */
#include "document/object_clipboard.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QSet>
#include <algorithm>
#include <exception>

#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_rename.h"
#include "document/step.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"
#include "platform/xml/document.h"
#include "platform/xml/node.h"

namespace krv {

namespace {

bool IsVariable(const TKRVNamedObject& object) {
  return ObjectIs(object, ObjectKind::Variable) || ObjectIs(object, ObjectKind::Array);
}

bool IsVariableTag(const QString& tag) {
  const std::optional<ObjectKind> kind = KindOfTag(tag);
  return kind == ObjectKind::Variable || kind == ObjectKind::Array;
}

// An object's element as the carried ones are kept.
QString CarriedForm(TKRVNamedObject& object) {
  // The carried elements were parsed and written again on their way, so this one is too; compared
  // as first written, an equal object could look different.
  return xml::Document::parse(WrittenElement(object).toUtf8()).documentElement().toXml();
}

// A reference without a dot is a name already: "F1.answer" gives "F1", and "F1" stays as it is.
QString NameOf(const QString& reference) {
  const qsizetype dot = reference.indexOf(u'.');
  return dot < 0 ? reference : reference.left(dot);
}

// Where an object's messages show a step.
QRegularExpression ShownStep(const QString& name) {
  // The name goes in as a pattern, so a caller with a literal name must escape it. The closing
  // quote is only looked at, not matched, which leaves it in place when the match is replaced.
  return QRegularExpression(QStringLiteral(R"re((<display step=")%1(?="))re").arg(name),
                            QRegularExpression::CaseInsensitiveOption);
}

QStringList StepsShownIn(const QString& element) {
  QStringList names;
  // The pattern passed in brings its own group, which makes the step name capture 2. A step shown
  // twice is listed twice; the callers pass over repeats.
  for (const QRegularExpressionMatch& match : ShownStep(QStringLiteral(R"re(([^"]*))re")).globalMatch(element))
    names << match.captured(2);
  return names;
}

// A step with a view is saved from the view, so the text is taken as it stands there rather than
// from the stored content.
QString StepText(TKRVProblem& problem, TKRVStep& step) {
  return step.View() ? problem.SaveContentXML(*step.View()) : step.Content();
}

QString FreeStepName(const TKRVWindowManager& windows, const QString& wanted) {
  if (!windows.FindStep(wanted)) return wanted;
  // The number goes on the whole wanted name: with "Hint" and "Hint1" taken the result is "Hint2",
  // while a taken "Hint2" becomes "Hint21".
  for (int n = 1;; ++n) {
    const QString name = wanted + QString::number(n);
    if (!windows.FindStep(name)) return name;
  }
}

// What a paste could not bring goes to the log and, once the paste is done, on screen.
void SayUnpasted(TKRVProblem& problem, const QStringList& lines) {
  if (lines.isEmpty()) return;
  for (const QString& line : lines) problem.AddWarning(line);
  // Without a QApplication there are no widgets to show a message in, so the log has to do. The
  // joined text is captured by value, because the list is gone by the time the event loop runs the
  // timer.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QTimer::singleShot(0, qApp, ui::guard("Paste", [text = lines.join(u'\n')] { ui::showWarning(text); }));
}

}  // namespace

QString CarriedObjectsXml(TKRVProblem& problem, const QStringList& references) {
  TKRVObjectManager& objects = problem.ObjectManager();
  std::vector<TKRVNamedObject*> carried;
  std::vector<bool> needed;
  const auto carry = [&](TKRVNamedObject* object, bool isNeeded) {
    // An object is taken once, which also ends the walk when objects refer to each other in a
    // circle. The first call decides the needed flag: one named by the text itself stays unneeded
    // even if another object refers to it later, while a variable or array is needed either way.
    if (!object || std::find(carried.begin(), carried.end(), object) != carried.end()) return;
    carried.push_back(object);
    needed.push_back(isNeeded || IsVariable(*object));
  };
  for (const QString& reference : references) carry(objects.FindObject(NameOf(reference)), false);
  if (carried.empty()) return {};
  std::vector<QString> elements;
  std::vector<std::pair<TKRVStep*, QString>> steps;
  // What the carried objects refer to comes along, however deep; a formula's answer
  // boxes are its own, copied with it.
  for (std::size_t i = 0; i < carried.size(); ++i) {
    // carry appends to the list being walked, so the loop goes by index and reaches the newcomers
    // too. One element is added per round, which keeps elements[i] the text of carried[i].
    elements.push_back(WrittenElement(*carried[i]));
    const QString element = elements.back();
    // The boxes go before the general references, because carry keeps the first flag it is given
    // and they have to enter as not needed.
    for (const QString& box : AnswerBoxesIn(element)) carry(objects.FindObject(box), false);
    for (TKRVNamedObject* referred : ObjectsReferredToIn(objects, element)) carry(referred, true);
    for (const QString& name : StepsShownIn(element)) {
      TKRVStep* step = problem.WindowManager().FindStep(name);
      // A step shown by several objects is written once and owned by the first of them.
      if (!step || std::any_of(steps.begin(), steps.end(), [&](const auto& s) { return s.first == step; })) continue;
      steps.emplace_back(step, carried[i]->Name());
      // A step's text can name objects that no element mentions; they have to come too, or the
      // pasted step would refer to something that was left behind.
      for (TKRVNamedObject* referred : ObjectsReferredToIn(objects, StepText(problem, *step))) carry(referred, true);
    }
  }
  xml::Document document;
  xml::Element root = document.createDocumentElement(QStringLiteral("objects"));
  // BringIn compares this id with that of its own exercise to tell a paste within one exercise
  // from a paste between two.
  root.setAttribute(QStringLiteral("source"), objects.ClipboardSource());
  for (std::size_t i = 0; i < carried.size(); ++i) {
    xml::Element object = root.appendElement(QStringLiteral("object"));
    object.setAttribute(QStringLiteral("name"), carried[i]->Name());
    if (needed[i]) object.setAttribute(QStringLiteral("needed"), QStringLiteral("1"));
    object.appendImported(xml::Document::parse(elements[i].toUtf8()).documentElement());
  }
  for (const auto& [step, owner] : steps) {
    xml::Element element = root.appendElement(QStringLiteral("step"));
    element.setAttribute(QStringLiteral("name"), step->Name());
    element.setAttribute(QStringLiteral("owner"), owner);
    element.appendText(StepText(problem, *step));
  }
  return root.toXml() + QStringLiteral("\r\n");
}

// Clearing broughtIn_ together with the rename maps lets the next paste make copies of its own; a
// map left over would give its references the names of an earlier paste.
void TKRVCarriedObjects::Clear() {
  source_.clear();
  carried_.clear();
  steps_.clear();
  broughtIn_ = false;
  renamed_.clear();
  renamedSteps_.clear();
}

void TKRVCarriedObjects::Read(const xml::Element& rvxml) {
  Clear();
  const xml::Element objects = rvxml.firstChildElementNoCase(u"objects");
  // Clear has already run, so clipboard text without an "objects" element leaves nothing from the
  // text read before.
  if (objects.isNull()) return;
  source_ = objects.attribute(u"source");
  for (const xml::Element& object : objects.childElements()) {
    if (object.name() == u"step") {
      steps_.push_back({object.attribute(u"name"), object.attribute(u"owner"), object.text()});
      continue;
    }
    const std::vector<xml::Element> element = object.childElements();
    // The tag comes from the inner element, the one the object wrote, not from the "object"
    // wrapper. A wrapper with nothing inside has no kind to make and is passed over.
    if (object.name() != u"object" || element.empty()) continue;
    carried_.push_back({object.attribute(u"name"), element.front().name(), element.front().toXml(),
                        object.attribute(u"needed") == u"1"});
  }
}

const TKRVCarriedObjects::Carried* TKRVCarriedObjects::Find(const QString& name) const {
  for (const Carried& carried : carried_) {
    if (carried.name.compare(name, Qt::CaseInsensitive) == 0) return &carried;
  }
  return nullptr;
}

bool TKRVCarriedObjects::Carries(const QString& reference) const { return Find(NameOf(reference)) != nullptr; }

bool TKRVCarriedObjects::Shares(const QString& reference) const {
  const Carried* carried = Find(NameOf(reference));
  return carried && carried->needed;
}

// Each pass works on the result of the one before. The old name is first resolved to an object of
// this exercise, and a name that belongs to none is passed over. Step names are left alone here,
// unlike in Retargeted.
QString TKRVCarriedObjects::RetargetedText(TKRVProblem& problem, const QString& text) const {
  TKRVObjectManager& objects = problem.ObjectManager();
  QString retargeted = text;
  for (auto it = renamed_.cbegin(); it != renamed_.cend(); ++it) {
    if (TKRVNamedObject* own = objects.FindObject(it.key())) retargeted = RenameReferencesIn(objects, retargeted, *own, it.value());
  }
  return retargeted;
}

QString TKRVCarriedObjects::Retargeted(TKRVProblem& problem, const QString& text) const {
  TKRVObjectManager& objects = problem.ObjectManager();
  QString retargeted = text;
  for (auto it = renamed_.cbegin(); it != renamed_.cend(); ++it) {
    // The exercise's own object of the carried name is what the text resolves to here.
    if (TKRVNamedObject* own = objects.FindObject(it.key()))
      retargeted = RenameReferencesInElement(objects, retargeted, *own, it.value());
  }
  // Group 1 puts back the opening of the display tag, so that only the name changes. The key is
  // escaped because a "." in a step name would otherwise match any character.
  for (auto it = renamedSteps_.cbegin(); it != renamedSteps_.cend(); ++it)
    retargeted.replace(ShownStep(QRegularExpression::escape(it.key())), QStringLiteral("\\1") + it.value());
  return retargeted;
}

// The exercise's own object serves: shared within the exercise, or alike in both.
bool TKRVCarriedObjects::TakesOwn(TKRVProblem& problem, const Carried& carried) const {
  // A placed object is copied whatever the exercise holds. For a needed one the source id settles
  // it within an exercise; between two, the elements are compared, so a variable of the same name
  // with another definition is still copied.
  if (!carried.needed) return false;
  TKRVObjectManager& objects = problem.ObjectManager();
  if (source_ == objects.ClipboardSource()) return true;
  TKRVNamedObject* own = objects.FindObject(carried.name);
  return own && !own->Removed() && CarriedForm(*own) == carried.element;
}

QString TKRVCarriedObjects::NameFor(TKRVProblem& problem, const Carried& carried) const {
  TKRVObjectManager& objects = problem.ObjectManager();
  if (!objects.FindObject(carried.name)) return carried.name;
  // The tag must be one KindOfTag knows, which BringIn checks before it calls. A variable keeps
  // its name as the stem, so "rate" becomes "rate1"; other kinds go on with the numbering of their
  // kind, so a formula whose "F2" is taken gets the first free "F" number.
  const QString prefix = KindFacts(*KindOfTag(carried.tag)).prefix;
  return objects.UniqueName(IsVariableTag(carried.tag) || prefix.isEmpty() ? carried.name : prefix);
}

void TKRVCarriedObjects::BringIn(TKRVProblem& problem) {
  if (broughtIn_) return;
  // Set before the work, so a paste in which some objects failed is not tried again at the next
  // control item.
  broughtIn_ = true;
  TKRVObjectManager& objects = problem.ObjectManager();
  const bool within = source_ == objects.ClipboardSource();
  std::vector<std::pair<TKRVNamedObject*, const Carried*>> made;
  QStringList unpasted;
  std::vector<TKRVNamedObject*> owns;
  // Looked up before anything is made: from here on a copy may bear a carried name, and it must
  // not pass for an object the exercise already had.
  for (const Carried& carried : carried_) owns.push_back(objects.FindObject(carried.name));
  // Text cut and pasted within its exercise moves its objects, with the answer boxes
  // of its formulas, which were never out of the exercise.
  bool moved = false;
  // One removed object among the placed ones shows that the text was cut here. Once it is back,
  // pasting the same text again finds nothing removed and makes copies.
  for (std::size_t i = 0; i < carried_.size(); ++i) moved |= within && !carried_[i].needed && owns[i] && owns[i]->Removed();
  // Those whose names are free first, so that no copy takes a name another carries.
  for (const bool free : {true, false}) {
    // With "F1" taken and "F2" and "F3" free, a carried "F2" is made first and "F1" then becomes
    // "F3"; in carried order "F1" would have become "F2".
    for (std::size_t i = 0; i < carried_.size(); ++i) {
      const Carried& carried = carried_[i];
      TKRVNamedObject* own = owns[i];
      if ((own == nullptr) != free || !KindOfTag(carried.tag) || TakesOwn(problem, carried)) continue;
      if (moved && !carried.needed && own->Tag().compare(carried.tag, Qt::CaseInsensitive) == 0) {
        // The object comes back as it was, with no copy and no entry in renamed_, so Paste gives
        // its old name.
        own->SetRemoved(false);
        continue;
      }
      try {
        TKRVNamedObject* copy = objects.NewObject(*KindOfTag(carried.tag), NameFor(problem, carried));
        // Keys are lower case because carried names are matched in any letter case. An entry is
        // made only where the name changed, so a missing key means that the carried name holds.
        if (copy->Name() != carried.name) renamed_.insert(carried.name.toLower(), copy->Name());
        made.emplace_back(copy, &carried);
      } catch (const std::exception& error) {
        unpasted << QStringLiteral("%1 was not pasted: %2").arg(carried.name, QString::fromUtf8(error.what()));
      }
    }
  }
  QSet<QString> copied;
  for (const auto& [copy, carried] : made) copied.insert(carried->name.toLower());
  // The steps need the objects' new names, and the elements read below need the steps' new names,
  // so this call belongs between making and reading.
  BringSteps(problem, copied);
  // Read once all are in, so that those that refer to each other find each other.
  for (const auto& [copy, carried] : made) {
    try {
      ReadWrittenElement(*copy, Retargeted(problem, carried->element));
      copy->SetPastedAlong(true);
    } catch (const std::exception& error) {
      unpasted << QStringLiteral("%1 was not pasted: %2").arg(carried->name, QString::fromUtf8(error.what()));
      // The half-read copy goes, and with its entry out of renamed_ Paste gives back the carried
      // name.
      renamed_.remove(carried->name.toLower());
      objects.DeleteObject(copy->Name());
    }
  }
  SayUnpasted(problem, unpasted);
}

void TKRVCarriedObjects::BringSteps(TKRVProblem& problem, const QSet<QString>& copied) {
  TKRVWindowManager& windows = problem.WindowManager();
  // When this is null, a window is added at the first step that has to come, so a paste without
  // steps adds none.
  TKRVWindow* window = windows.LastUnplacedWindow();
  std::vector<std::pair<TKRVStep*, const CarriedStep*>> made;
  for (const CarriedStep& carried : steps_) {
    // The steps of an object that stays where it is stay with it.
    if (!copied.contains(carried.owner.toLower())) continue;
    // An exercise made without a feedback window gets one, as every new exercise has.
    if (!window) {
      window = &windows.AddFeedbackWindow();
      window->SetPastedAlong(true);
    }
    QString wanted = carried.name;
    // A step named after its object follows it to the new name: when "M1" becomes "M4", "M1Wrong"
    // becomes "M4Wrong". FreeStepName still adds a number if that is taken.
    const QString owner = renamed_.value(carried.owner.toLower());
    if (!owner.isEmpty() && wanted.startsWith(carried.owner, Qt::CaseInsensitive))
      wanted.replace(0, carried.owner.size(), owner);
    TKRVStep& step = window->FindOrAddStep(FreeStepName(windows, wanted));
    step.SetPastedAlong(true);
    if (step.Name() != carried.name) renamedSteps_.insert(carried.name, step.Name());
    made.emplace_back(&step, &carried);
  }
  // The texts are retargeted once all steps have their names, because the content of one step may
  // show another.
  for (const auto& [step, carried] : made) {
    QString content = Retargeted(problem, carried->content);
    for (auto it = renamed_.cbegin(); it != renamed_.cend(); ++it) content = RenameControlReferences(content, it.key(), it.value());
    step->SetContent(content);
  }
}

QString TKRVCarriedObjects::Paste(TKRVProblem& problem, const QString& reference) {
  const Carried* carried = Find(NameOf(reference));
  if (!carried) return reference;
  BringIn(problem);
  // What follows the name is kept as it stood: with "F1" now "F3", "f1.answer" becomes
  // "F3.answer".
  const QString name = renamed_.value(carried->name.toLower(), carried->name);
  return name + reference.mid(NameOf(reference).size());
}

void FollowRemoval(TKRVProblem& problem, TKRVNamedObject& object, bool removed) {
  TKRVObjectManager& objects = problem.ObjectManager();
  std::vector<TKRVNamedObject*> followed{&object};
  for (std::size_t i = 0; i < followed.size(); ++i) {
    // The list grows while it is walked, so what a followed object refers to is followed in turn;
    // nothing is put on it twice, which stops a circle of references.
    QStringList texts;
    try {
      texts << WrittenElement(*followed[i]);
    } catch (const std::exception&) {
      continue;  // an object that cannot be written names nothing here
    }
    for (const QString& name : StepsShownIn(texts.front())) {
      TKRVStep* step = problem.WindowManager().FindStep(name);
      // A step already in the wanted state is passed over along with its text, so a step shown by
      // several objects is followed once.
      if (!step || !step->PastedAlong() || step->Removed() == removed) continue;
      step->SetRemoved(removed);
      texts << StepText(problem, *step);
    }
    for (const QString& text : texts) {
      for (TKRVNamedObject* referred : ObjectsReferredToIn(objects, text)) {
        if (!referred->PastedAlong() || referred->Removed() == removed ||
            std::find(followed.begin(), followed.end(), referred) != followed.end())
          continue;
        // Something still in use stays. It is not put on the list, so it is tested again if
        // another of its users goes later in the walk. Coming back needs no such test.
        if (removed && !UsersOf(problem, *referred).isEmpty()) continue;
        referred->SetRemoved(removed);
        followed.push_back(referred);
      }
    }
  }
}

}  // namespace krv
