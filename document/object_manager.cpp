/*
 * Owns the objects of one exercise: makes, names, finds, copies, deletes, reads and writes them,
 * and works with the records of the controls that show them. New objects come in through Adopt,
 * which takes them out again if their setup fails, and leave through Remove; both keep the object
 * list and its edit count in step, while the name table follows through AddName and NameChanged.
 * References are resolved through that table, and results kept by readers hold until the names
 * move on. Elements that cannot be read are kept beside the objects and written back among them.
 */
#include "document/object_manager.h"

#include <QObject>
#include <QUuid>
#include <algorithm>

#include "core/string_utils.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/named_object.h"
#include "document/object_lookup.h"
#include "document/problem.h"
#include "document/window_manager.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rich_view.h"
#include "platform/rtl/ascii.h"
#include "platform/rtl/string_list.h"

namespace krv {

namespace {

// One flag for the whole process. While it is on, GetValue asks a variable for "unf" and ignores
// the property the reference names.
bool unformattedEvaluation = false;

// Where a name's last character is marked among the name ends.
size_t nameEndBit(QStringView name) { return rtl::AsciiLower(name.back().unicode()) & 127u; }

KrvError nameTakenError(const QString& name) {
  return KrvError(QStringLiteral("A component named %1 already exists").arg(name));
}

QString writtenElementName(const TKRVNamedObject& object) {
  const QString& writtenAs = KindFacts(object.Kind()).writtenAs;
  // A figure is written as "figure" whatever tag it carries; kinds without a fixed name go by the
  // object's own tag.
  return writtenAs.isEmpty() ? object.Tag() : writtenAs;
}

// Takes a placed control's item out of its rich view; false when the control is
// not in one.
bool deleteControlItem(const TKRVControlInfo& record) {
  QWidget* control = record.control;
  rt::RichView* view = control ? rt::RichView::containing(control) : nullptr;
  rt::ControlItem* item = view ? view->controlItemOf(control) : nullptr;
  // A view that does not delete the item counts as a failure, and the caller then has to drop the
  // record itself. The layout is done again only after an item has gone.
  if (!item || !view->deleteControlItem(item)) return false;
  view->format();
  return true;
}

}  // namespace

bool UnformattedEvaluation() { return unformattedEvaluation; }
void SetUnformattedEvaluation(bool on) { unformattedEvaluation = on; }

TKRVObjectManager::TKRVObjectManager(TKRVElement* owner)
    : TKRVElement(owner), controlWatch_(std::make_unique<QObject>()) {}

TKRVObjectManager::~TKRVObjectManager() = default;

TKRVNamedObject* TKRVObjectManager::FindByName(QStringView name) const {
  // nameEndBit reads the last character, so an empty name has to be turned away first.
  if (name.isEmpty()) return nullptr;
  // A quick test before the table: a clear bit for this length and last character ends the search.
  // A set bit proves nothing, since names share bits and NameChanged leaves them set when a name
  // goes, so Find decides. "F12" tests bit 50, the code of "2", in the set for its length; names
  // from a certain length up share the last set.
  if (!nameEnds_[std::min(name.size(), kNameEndLengths)].test(nameEndBit(name))) return nullptr;
  return byName_.Find(name);
}

TKRVNamedObject* TKRVObjectManager::FindObject(QStringView text) const {
  // Names are short: a plain scan, not the library's text search.
  const qsizetype dot = std::find(text.begin(), text.end(), u'.') - text.begin();
  // A text that begins with the dot is looked up whole, while ObjectOfReference and LookUp take an
  // empty name from it and find nothing.
  return FindByName(dot > 0 ? text.left(dot) : text);
}

QString TKRVObjectManager::UniqueName(const QString& prefix) const {
  QString candidate = prefix;
  for (int n = 1;; ++n) {
    // Cutting back to the prefix reuses one string for all tries. With "V1" and "V2" in use, "V"
    // gives "V3". Names in unread elements count as taken, because those elements are saved with
    // the names they have.
    candidate.truncate(prefix.size());
    candidate += QString::number(n);
    if (!FindObject(candidate) && !unread_.Names(candidate)) return candidate;
  }
}

void TKRVObjectManager::ListObjects(std::vector<std::pair<QString, TKRVNamedObject*>>& list) const {
  for (const auto& object : objects_) list.emplace_back(object->Name(), object.get());
}

QStringList TKRVObjectManager::ObjectKinds() const { return Kinds(true); }

QStringList TKRVObjectManager::WrittenObjectKinds() const { return Kinds(false); }

QStringList TKRVObjectManager::Kinds(bool removedToo) const {
  QStringList kinds;
  for (const auto& object : objects_) {
    if (object->Removed() && !removedToo) continue;
    const QString kind = writtenElementName(*object);
    if (!kinds.contains(kind, Qt::CaseInsensitive)) kinds << kind;
  }
  // Kept elements are saved with the document, so their kinds are listed whether or not removed
  // objects count.
  for (const QString& kind : unread_.ElementNames()) {
    if (!kinds.contains(kind, Qt::CaseInsensitive)) kinds << kind;
  }
  rtl::SortCaseInsensitive(kinds);
  return kinds;
}

TKRVGroupInfo* TKRVObjectManager::FindGroup(const QString& name) const {
  // Entries from groupCount_ up are not in use and wait to be filled again, so the search must
  // stop before them.
  for (std::size_t i = 0; i < groupCount_; ++i) {
    if (rtl::SameText(groups_[i]->name, name, Qt::CaseInsensitive)) return groups_[i].get();
  }
  return nullptr;
}

void TKRVObjectManager::AddGroup(std::unique_ptr<TKRVGroupInfo> group) {
  if (groupCount_ < groups_.size()) {
    // Filling a spare place destroys the entry it held, so a pointer to that entry is no longer
    // good afterwards.
    groups_[groupCount_] = std::move(group);
  } else {
    groups_.push_back(std::move(group));
  }
  ++groupCount_;
  ++groupEdits_;
}

const TKRVGroupInfo& TKRVObjectManager::AddGroup(const QString& name, int chosenIndex, int itemCount) {
  if (groupCount_ == groups_.size()) groups_.push_back(std::make_unique<TKRVGroupInfo>());
  // The reference stays good while groups_ grows, because the vector holds pointers to the
  // entries. It shows other contents once its place is filled again.
  TKRVGroupInfo& entry = *groups_[groupCount_++];
  // Most passes fill an entry with the very text it held.
  const bool sameText = entry.name.isSharedWith(name) && entry.name.constData() == name.constData() &&
                        entry.name.size() == name.size();
  if (!sameText) entry.name = name;
  entry.chosenIndex = chosenIndex;
  entry.itemCount = itemCount;
  ++groupEdits_;
  return entry;
}

TKRVNamedObject* TKRVObjectManager::Adopt(std::unique_ptr<TKRVNamedObject> object, ObjectList::iterator position,
                                          const std::function<void(TKRVNamedObject&)>& prepare) {
  TKRVNamedObject& adopted = *object;
  adopted.holder_ = this;
  objects_.insert(position, std::move(object));
  ++objectListEdits_;
  try {
    // The object is already in the list, with its holder set, when it is named and read. If that
    // throws, Remove destroys it, and the caller gets the exception instead of a half-made object.
    prepare(adopted);
  } catch (...) {
    Remove(adopted);
    throw;
  }
  return &adopted;
}

void TKRVObjectManager::Remove(TKRVNamedObject& object) {
  // The name goes first, while the object is still there to give it; erasing from the list
  // destroys the object, so nothing after that may use the reference. Control records are not
  // touched here, so a caller whose object has controls must deal with them before.
  NameChanged(object, object.Name(), {});
  placedInEditors_.erase(&object);
  const auto found = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == &object; });
  if (found != objects_.end()) objects_.erase(found);
  ++objectListEdits_;
}

TKRVNamedObject* TKRVObjectManager::NewObject(ObjectKind kind, const QString& name, TKRVNamedObject* before) {
  const QString objectName = name.isEmpty() ? UniqueName(KindFacts(kind).prefix) : name;
  // Without `before`, or with one that is not in the list, the search ends at end() and the object
  // is added last.
  const auto position = std::find_if(objects_.begin(), objects_.end(),
                                     [&](const auto& o) { return before && o.get() == before; });
  return Adopt(CreateObjectOfKind(kind), position, [&](TKRVNamedObject& object) {
    object.SetProblem(Problem());
    object.SetName(objectName);
  });
}

// clang-format off
TKRVNamedObject* TKRVObjectManager::NewVariable(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::Variable, n, b); }
TKRVNamedObject* TKRVObjectManager::NewInputField(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::InputField, n, b); }
TKRVNamedObject* TKRVObjectManager::NewXYCursor(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::XYCursor, n, b); }
TKRVNamedObject* TKRVObjectManager::NewArray(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::Array, n, b); }
TKRVNamedObject* TKRVObjectManager::NewNumberLineCursor(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::NumberLineCursor, n, b); }
TKRVNamedObject* TKRVObjectManager::NewMultChoice(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::MultChoice, n, b); }
TKRVNamedObject* TKRVObjectManager::NewTrueFalse(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::TrueFalse, n, b); }
TKRVNamedObject* TKRVObjectManager::NewFormula(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::Formula, n, b); }
TKRVNamedObject* TKRVObjectManager::NewMathImage(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::MathImage, n, b); }
TKRVNamedObject* TKRVObjectManager::NewFigure(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::Figure, n, b); }
TKRVNamedObject* TKRVObjectManager::NewFillIn(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::FillIn, n, b); }
TKRVNamedObject* TKRVObjectManager::NewAccountingTable(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::AccountingTable, n, b); }
TKRVNamedObject* TKRVObjectManager::NewSDGrapher(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::SDGrapher, n, b); }
TKRVNamedObject* TKRVObjectManager::NewCollection(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::Collection, n, b); }
TKRVNamedObject* TKRVObjectManager::NewXYGraph(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::XYGraph, n, b); }
TKRVNamedObject* TKRVObjectManager::NewNumberLine(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::NumberLine, n, b); }
TKRVNamedObject* TKRVObjectManager::NewBarChart(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::BarChart, n, b); }
TKRVNamedObject* TKRVObjectManager::NewPieChart(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::PieChart, n, b); }
TKRVNamedObject* TKRVObjectManager::NewEssay(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::Essay, n, b); }
TKRVNamedObject* TKRVObjectManager::NewPopupStep(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::PopupStep, n, b); }
TKRVNamedObject* TKRVObjectManager::NewDetourLink(const QString& n, TKRVNamedObject* b) { return NewObject(ObjectKind::DetourLink, n, b); }
// clang-format on

TKRVNamedObject* TKRVObjectManager::CopyAs(TKRVNamedObject& source, std::initializer_list<ObjectKind> order,
                                           const QString& name) {
  // The first kind that fits wins, and ObjectIs counts a special case as its base: a true/false
  // question meets MultChoice in the list and is copied as a multiple choice. A kind that fits
  // none gives null.
  for (ObjectKind kind : order) {
    if (!ObjectIs(source, kind)) continue;
    TKRVNamedObject* copy = NewObject(kind, name);
    try {
      copy->Assign(source);
    } catch (...) {
      // A copy that failed half way must not stay in the exercise under its new name.
      Remove(*copy);
      throw;
    }
    return copy;
  }
  return nullptr;
}

TKRVNamedObject* TKRVObjectManager::CopyObject(const QString& name) {
  using K = ObjectKind;
  TKRVNamedObject* source = FindObject(name);
  if (!source) return nullptr;
  // The empty name lets NewObject number the copy by the prefix of the kind it is made as, so a
  // copied variable gets the first free "V" number.
  return CopyAs(*source,
                {K::Variable, K::InputField, K::XYCursor, K::Array, K::NumberLineCursor, K::MultChoice, K::Formula,
                 K::MathImage, K::Figure, K::FillIn, K::Collection, K::XYGraph, K::NumberLine, K::BarChart,
                 K::PieChart, K::AccountingTable, K::Essay, K::PopupStep, K::DetourLink},
                {});
}

TKRVNamedObject* TKRVObjectManager::CopyVariable(const QString& name) {
  TKRVNamedObject* source = FindObject(name);
  return source ? CopyAs(*source, {ObjectKind::Variable}, {}) : nullptr;
}

TKRVNamedObject* TKRVObjectManager::ImportCommonObject(TKRVNamedObject& source) {
  using K = ObjectKind;
  // A source named "V1" comes in as "V1_EX_1", or with the next free number if that is taken.
  TKRVNamedObject* copy =
      CopyAs(source,
             {K::Formula, K::MathImage, K::Variable, K::XYGraph, K::NumberLine, K::BarChart, K::PieChart, K::Figure,
              K::FillIn, K::Collection, K::SDGrapher, K::Essay, K::AccountingTable, K::InputField, K::XYCursor,
              K::Array, K::NumberLineCursor, K::MultChoice, K::PopupStep, K::DetourLink},
             UniqueName(source.Name() + QStringLiteral("_EX_")));
  if (copy) {
    copy->SetSourceName(source.Name());
    // ImportFrom passes over objects without this mark, so the copy would otherwise never be given
    // a value there.
    copy->SetCommon(true);
  }
  return copy;
}

const QString& TKRVObjectManager::ClipboardSource() {
  // Made at the first request and kept through Reset, so a copy and a later paste within the
  // exercise see the same id. Text that carries another id counts as coming from elsewhere.
  if (clipboardSource_.isEmpty()) clipboardSource_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  return clipboardSource_;
}

void TKRVObjectManager::DeleteObjectLeavingMarks(const QString& name) {
  TKRVNamedObject* object = FindObject(name);
  if (!object) return;
  // The controls are collected first, because MarkMissing adds records and deletes widgets, which
  // would upset a walk over controls_.
  std::vector<QWidget*> placed;
  for (const auto& record : controls_) {
    if (record->object == object && record->control && qobject_cast<rt::RichEdit*>(record->view))
      placed.push_back(record->control);
  }
  for (QWidget* control : placed) MarkMissing(*control, object->Name());
  // DeleteObject clears the undo list for an object that is still in this set; taking it out
  // beforehand keeps the undo.
  placedInEditors_.erase(object);
  DeleteObject(name);
}

void TKRVObjectManager::MarkMissing(QWidget& control, const QString& name) {
  rt::RichView* view = rt::RichView::containing(&control);
  rt::ControlItem* item = view ? view->controlItemOf(&control) : nullptr;
  const TKRVControlInfo* record = FindControlInfo(&control);
  if (!item || !record) return;
  // An item that holds its own reference text keeps it, property included; the bare name stands in
  // only where that text is empty.
  const QString reference = item->text.isEmpty() ? name : item->text;
  QWidget* label = NewErrorLabel(*view, reference, name, false);
  // The new record has no object, only the old control's property and size. These are read from
  // the old control's record, so this has to come before that control is deleted.
  AddControlRecord(*label, nullptr, *view, record->property, record->width, record->height,
                   QStringLiteral("Variable <%1> does not exist.").arg(name));
  // setWidget hands back the control that was in the item, which is deleted here.
  delete item->setWidget(label);
  view->format();
}

void TKRVObjectManager::DeleteObject(const QString& name) {
  TKRVNamedObject* object = FindObject(name);
  if (!object) return;
  // Undoing a deletion of the object's text would bring back a control of nothing;
  // an object never placed in an editor is in no undo list, and the undo stays.
  if (TKRVProblem* problem = Problem(); problem && placedInEditors_.contains(object))
    problem->WindowManager().ClearUndo();
  // The index stays where it is after a deletion, since the next record has moved into that place.
  // Deleting a control may take its record along: with records a and b, of which a is to go,
  // controls_[0] may then already be b, which must stay; if it is still a, a is erased here. The
  // old address is only compared at that point, as the record may be gone.
  for (std::size_t i = 0; i < controls_.size();) {
    const TKRVControlInfo* record = controls_[i].get();
    if (record->object != object) {
      ++i;
    } else if (!deleteControlItem(*record) || (i < controls_.size() && controls_[i].get() == record)) {
      // Records of controls outside a view, and records their control's deletion
      // did not take along, go here.
      controls_.erase(controls_.begin() + static_cast<std::ptrdiff_t>(i));
      // Erasing shifts the records behind this one, so positions remembered in the index no longer
      // fit.
      recordIndexValid_ = false;
    }
  }
  // Comes last, when no record points to the object any more, because it destroys the object.
  Remove(*object);
}

TKRVNamedObject& TKRVObjectManager::ObjectOfReference(const QString& reference, QString& property) const {
  const qsizetype dot = reference.indexOf(u'.');
  const QStringView name = dot >= 0 ? QStringView(reference).left(dot) : QStringView(reference);
  // Only the first dot divides: "V1.a.b" gives the name "V1" and the property "a.b". Without a dot
  // the property is emptied, so nothing from an earlier call is left in it.
  property = dot >= 0 ? reference.mid(dot + 1) : QString();
  TKRVNamedObject* object = FindByName(name);
  if (!object) throw KrvError(QStringLiteral("Variable <%1> does not exist.").arg(name));
  return *object;
}

TKRVNamedObject* TKRVObjectManager::LookUp(const QString& reference, TKRVObjectLookup& lookup) {
  const TKRVProblem* problem = Problem();
  // The kept reference is mostly a copy of the reader's own text.
  if (problem && lookup.problem == problem && lookup.namesVersion == problem->ObjectNamesVersion() &&
      (SharesCharacters(lookup.reference, reference) || lookup.reference == reference)) {
    // A null result is kept as well, so an unknown name is not searched again until the names
    // change. Without a problem there is no version to go by, and each call looks the name up.
    return lookup.object;
  }
  const qsizetype dot = reference.indexOf(u'.');
  TKRVNamedObject* object = FindByName(dot >= 0 ? QStringView(reference).left(dot) : QStringView(reference));
  lookup.reference = reference;
  lookup.problem = problem;
  lookup.namesVersion = problem ? problem->ObjectNamesVersion() : 0;
  lookup.object = object;
  lookup.property = dot >= 0 ? reference.mid(dot + 1) : QString();
  lookup.isVariable = object && ObjectIs(*object, ObjectKind::Variable);
  lookup.variable = lookup.isVariable ? object->VariableFacts() : nullptr;
  // Null also for an answer field whose class does not implement the facts, so a reader has to
  // test the pointer and not just the kind.
  lookup.inputField =
      object && ObjectIs(*object, ObjectKind::InputField) ? dynamic_cast<const TKRVInputFieldFacts*>(object) : nullptr;
  return object;
}

void TKRVObjectManager::GetValue(const QString& reference, bool raw, Variant& value) {
  // A fresh lookup matches no problem, so this form searches for the name at each call; a caller
  // that reads one reference again and again should keep a lookup and use the other form.
  TKRVObjectLookup lookup;
  GetValue(reference, raw, value, lookup);
}

void TKRVObjectManager::GetValue(const QString& reference, bool raw, Variant& value, TKRVObjectLookup& lookup) {
  TKRVNamedObject* object = LookUp(reference, lookup);
  if (!object) {
    const qsizetype dot = reference.indexOf(u'.');
    throw KrvError(QStringLiteral("Variable <%1> does not exist.").arg(dot >= 0 ? reference.left(dot) : reference));
  }
  const QString property = lookup.isVariable && unformattedEvaluation ? QStringLiteral("unf") : lookup.property;
  // Unless the raw value is asked for, a math result is turned into text and then into markup.
  // Without a problem to do the conversion, the text is given as it is.
  if (!raw && lookup.variable && lookup.variable->IsMathKind()) {
    Variant produced;
    object->GetProperty(property, produced);
    const QString result = produced.toText();
    value = Variant(Problem() ? Problem()->MathResultToMarkup(result) : result);
    return;
  }
  object->GetProperty(property, value);
}

QString TKRVObjectManager::GetText(const QString& reference) {
  QString property;
  // The call on the left fills `property` before the argument on the right is read, an order the
  // language fixes since C++17.
  return ObjectOfReference(reference, property).GetPropertyText(property);
}

void TKRVObjectManager::GetPropertyValue(const QString& reference, Variant& value) {
  QString property;
  ObjectOfReference(reference, property).GetPropertyValue(property, value);
}

void TKRVObjectManager::Reset() {
  ClearControls();
  savedControls_.clear();
  ClearGroups();
  // The size is read again each round, so the walk holds even if an object's Reset adds another to
  // the list; iterators would not survive that.
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->Reset();
}

void TKRVObjectManager::ReadXML(const xml::Element& element) {
  const std::vector<xml::Element> children = element.childElements();
  // The name table grows once for all the objects rather than step by step.
  byName_.Reserve(objects_.size() + children.size());
  for (const xml::Element& child : children) ReadObject(child);
}

void TKRVObjectManager::ReadObject(const xml::Element& element) {
  const std::optional<ObjectKind> kind = KindOfElement(element);
  if (!kind) {
    if (TKRVProblem* problem = Problem())
      problem->AddWarning(QStringLiteral("Unknown element <%1> in objects: it is saved as written").arg(element.name()));
    // Kept together with the object read just before it, or with null at the start, so that
    // WriteXML can put it back among its neighbours.
    unread_.Keep(element, objects_.empty() ? nullptr : objects_.back().get());
    return;
  }
  try {
    Adopt(CreateObjectOfKind(*kind), objects_.end(), [&](TKRVNamedObject& object) {
      object.SetProblem(Problem());
      // The problem is set before the name, and the name before the element is read; NewObject
      // keeps the same order for problem and name.
      object.SetName(element.attribute(u"name"));
      object.ReadElement(element);
    });
  } catch (const std::exception& e) {
    if (TKRVProblem* problem = Problem()) problem->AddWarning(ExceptionMessage(e));
    // Adopt has already taken the failed object out, so the last object in the list is again the
    // one that stood before this element.
    unread_.Keep(element, objects_.empty() ? nullptr : objects_.back().get());
  }
}

std::unique_ptr<ChildReader> TKRVObjectManager::OpenObject(const xml::Element& element) {
  const std::optional<ObjectKind> kind = ChildByChildKindOfElement(element);
  if (!kind) return nullptr;
  std::unique_ptr<ChildReader> reader;
  // An exception goes on to the caller here, whereas ReadObject would keep the element and add a
  // warning. The object is out of the list again by then.
  Adopt(CreateObjectOfKind(*kind), objects_.end(), [&](TKRVNamedObject& object) {
    object.SetProblem(Problem());
    object.SetName(element.attribute(u"name"));
    reader = object.OpenXML(element);
  });
  return reader;
}

void TKRVObjectManager::WriteXML(xml::Element element) {
  unread_.WriteAmong(
      objects_,
      [&](TKRVNamedObject& object) {
        // A removed object stays in the list so that it can come back, as when cut text is pasted,
        // but it is not saved.
        if (object.Removed()) return;
        xml::Element child = element.appendElement(writtenElementName(object));
        child.setAttribute(QStringLiteral("name"), object.Name());
        object.WriteElement(child);
      },
      [&](const xml::Node& kept) { element.appendImported(kept); });
}

void TKRVObjectManager::ElementNameChanged(const QString& oldName, const QString& newName) {
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->ElementNameChanged(oldName, newName);
}

void TKRVObjectManager::ImportFrom(TKRVProblem& other) {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    TKRVNamedObject& object = *objects_[i];
    if (!object.Common()) continue;
    try {
      object.ImportValue(other);
    } catch (const std::exception& e) {
      // A value that cannot be imported is logged, and the walk goes on with the next object.
      if (TKRVProblem* problem = Problem()) {
        problem->Log(QStringLiteral("Error loading variable ~") + object.Name() + QStringLiteral(" from exercise"));
        problem->Log(u' ' + ExceptionMessage(e));
      }
    }
  }
}

void TKRVObjectManager::ObjectNameChanged(const QString& oldName, const QString& newName) {
  // The pair is set just while the objects are told of the rename. Both ways out clear it, so an
  // exception leaves no finished rename behind as if it were still going on.
  renameOldName_ = oldName;
  renameNewName_ = newName;
  try {
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->ObjectNameChanged(oldName, newName);
  } catch (...) {
    renameOldName_.clear();
    renameNewName_.clear();
    throw;
  }
  renameOldName_.clear();
  renameNewName_.clear();
}

void TKRVObjectManager::ClearUndo() {
  std::size_t i = 0;
  while (i < controls_.size()) {
    TKRVControlInfo& record = *controls_[i];
    // A restart calls ClearUndo again for records already done, so an object must bear being asked
    // more than once.
    const std::size_t count = controls_.size();
    if (record.object) record.object->ClearUndo(record);
    // A record list that changed under the call is walked again from the start.
    i = controls_.size() == count ? i + 1 : 0;
  }
}

void TKRVObjectManager::GatherMetaEntries() {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i]->Removed()) objects_[i]->AddMetaEntries();
  }
}

double TKRVObjectManager::TotalScore() const {
  double total = 0;
  for (const auto& object : objects_) total += object->Score();
  return total;
}

bool TKRVObjectManager::HasEssay() const {
  return std::any_of(objects_.begin(), objects_.end(),
                     [](const auto& o) { return ObjectIs(*o, ObjectKind::Essay) && !o->Removed(); });
}

TKRVNamedObject* TKRVObjectManager::FirstEssay() const {
  // Goes by the placed controls in record order, not by the object list: an essay without a
  // control gives null here although HasEssay finds it.
  for (const auto& record : controls_) {
    if (record->object && ObjectIs(*record->object, ObjectKind::Essay)) return record->object;
  }
  return nullptr;
}

bool TKRVObjectManager::AllAnswered() const {
  // True when there is no answer control at all, where AnyAnswered gives false. The object is used
  // without a test for null, so IsAnswerControl has to come first and let through only records
  // that have one.
  return std::none_of(controls_.begin(), controls_.end(), [](const auto& record) {
    return IsAnswerControl(*record) && record->object->IsEmpty(*record);
  });
}

bool TKRVObjectManager::AnyAnswered() const {
  return std::any_of(controls_.begin(), controls_.end(), [](const auto& record) {
    return IsAnswerControl(*record) && !record->object->IsEmpty(*record);
  });
}

bool TKRVObjectManager::AnswersWaiting() const { return !Participants().empty(); }

void TKRVObjectManager::ObjectDblClick(TKRVNamedObject& object, QWidget* control) {
  if (TKRVProblem* problem = Problem()) problem->ObjectDblClick(object, control);
}

bool TKRVObjectManager::HasAccountingTable() const {
  return std::any_of(objects_.begin(), objects_.end(),
                     [](const auto& o) { return ObjectIs(*o, ObjectKind::AccountingTable); });
}

void TKRVObjectManager::ResetArrayValues() {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // ObjectIs takes special cases of an array too; objects of other kinds keep their values.
    if (ObjectIs(*objects_[i], ObjectKind::Array)) objects_[i]->ResetValues();
  }
}

void TKRVObjectManager::ValidateRename(const TKRVNamedObject& object, const QString& newName) const {
  // Names are found in any letter case, so without this test changing "v1" to "V1" would find the
  // object itself and be refused as taken.
  if (newName.isEmpty() || rtl::SameText(object.Name(), newName, Qt::CaseInsensitive)) return;
  if (FindByName(newName)) throw nameTakenError(newName);
}

void TKRVObjectManager::AddName(TKRVNamedObject& object, const QString& name) {
  // A taken name throws before the version moves or a bit is set, so a refused name leaves no
  // mark.
  if (!byName_.InsertNew(name, &object)) throw nameTakenError(name);
  // Without this, a reader whose lookup had kept "no such object" for the name would not notice
  // the newcomer.
  if (TKRVProblem* problem = Problem()) problem->ObjectNamesMoved();
  MarkNameEnd(name);
}

void TKRVObjectManager::NameChanged(TKRVNamedObject& object, const QString& oldName, const QString& newName) {
  if (TKRVProblem* problem = Problem()) problem->ObjectNamesMoved();
  // An empty old name means there is nothing to take out; an empty new one, as Remove passes it,
  // means there is nothing to put in. The object goes along with the name to say whose entry is
  // meant.
  if (!oldName.isEmpty()) byName_.Erase(oldName, &object);
  if (newName.isEmpty()) return;
  // There is no test for a taken name here; a rename is refused in ValidateRename, which has to be
  // asked beforehand.
  byName_.Insert(newName, &object);
  MarkNameEnd(newName);
}

void TKRVObjectManager::MarkNameEnd(QStringView name) {
  // FindByName turns away a name whose bit is clear, so a name put into the table without this
  // mark could not be found.
  nameEnds_[std::min(name.size(), kNameEndLengths)].set(nameEndBit(name));
}

}  // namespace krv
