#include "document/object_clipboard.h"

#include <algorithm>
#include <exception>

#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_rename.h"
#include "platform/xml/document.h"
#include "platform/xml/node.h"

namespace krv {

namespace {

bool IsNeeded(const TKRVNamedObject& object) {
  return ObjectIs(object, ObjectKind::Variable) || ObjectIs(object, ObjectKind::Array);
}

// An object's element as the carried ones are kept.
QString CarriedForm(TKRVNamedObject& object) {
  return xml::Document::parse(WrittenElement(object).toUtf8()).documentElement().toXml();
}

QString NameOf(const QString& reference) {
  const qsizetype dot = reference.indexOf(u'.');
  return dot < 0 ? reference : reference.left(dot);
}

}  // namespace

QString CarriedObjectsXml(TKRVProblem& problem, const QStringList& references) {
  TKRVObjectManager& objects = problem.ObjectManager();
  std::vector<TKRVNamedObject*> carried;
  for (const QString& reference : references) {
    TKRVNamedObject* object = objects.FindObject(NameOf(reference));
    if (object && std::find(carried.begin(), carried.end(), object) == carried.end()) carried.push_back(object);
  }
  if (carried.empty()) return {};
  std::vector<QString> elements;
  // What the carried objects refer to comes along, however deep.
  for (std::size_t i = 0; i < carried.size(); ++i) {
    elements.push_back(WrittenElement(*carried[i]));
    for (TKRVNamedObject* needed : ObjectsReferredToIn(objects, elements.back())) {
      if (IsNeeded(*needed) && std::find(carried.begin(), carried.end(), needed) == carried.end())
        carried.push_back(needed);
    }
  }
  xml::Document document;
  xml::Element root = document.createDocumentElement(QStringLiteral("objects"));
  root.setAttribute(QStringLiteral("source"), objects.ClipboardSource());
  for (std::size_t i = 0; i < carried.size(); ++i) {
    xml::Element object = root.appendElement(QStringLiteral("object"));
    object.setAttribute(QStringLiteral("name"), carried[i]->Name());
    if (IsNeeded(*carried[i])) object.setAttribute(QStringLiteral("needed"), QStringLiteral("1"));
    object.appendImported(xml::Document::parse(elements[i].toUtf8()).documentElement());
  }
  return root.toXml() + QStringLiteral("\r\n");
}

void TKRVCarriedObjects::Clear() {
  source_.clear();
  carried_.clear();
  neededIn_ = false;
  renamed_.clear();
}

void TKRVCarriedObjects::Read(const xml::Element& rvxml) {
  Clear();
  const xml::Element objects = rvxml.firstChildElementNoCase(u"objects");
  if (objects.isNull()) return;
  source_ = objects.attribute(u"source");
  for (const xml::Element& object : objects.childElements()) {
    const std::vector<xml::Element> element = object.childElements();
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

QString TKRVCarriedObjects::Retargeted(TKRVProblem& problem, const QString& element) const {
  TKRVObjectManager& objects = problem.ObjectManager();
  QString text = element;
  for (auto it = renamed_.cbegin(); it != renamed_.cend(); ++it) {
    // The exercise's own object of the carried name is what the text resolves to here.
    if (TKRVNamedObject* own = objects.FindObject(it.key())) text = RenameReferencesInElement(objects, text, *own, it.value());
  }
  return text;
}

void TKRVCarriedObjects::BringNeeded(TKRVProblem& problem) {
  if (neededIn_) return;
  neededIn_ = true;
  TKRVObjectManager& objects = problem.ObjectManager();
  if (source_ == objects.ClipboardSource()) return;
  std::vector<std::pair<TKRVNamedObject*, const Carried*>> made;
  for (const Carried& carried : carried_) {
    if (!carried.needed) continue;
    TKRVNamedObject* own = objects.FindObject(carried.name);
    if (own && !own->Removed() && CarriedForm(*own) == carried.element) continue;
    const std::optional<ObjectKind> kind = KindOfTag(carried.tag);
    if (!kind) continue;
    try {
      TKRVNamedObject* copy = objects.NewObject(*kind, own ? objects.UniqueName(carried.name) : carried.name);
      if (own) renamed_.insert(carried.name.toLower(), copy->Name());
      made.emplace_back(copy, &carried);
    } catch (const std::exception& error) {
      problem.AddWarning(QStringLiteral("%1 was not pasted: %2").arg(carried.name, QString::fromUtf8(error.what())));
    }
  }
  // Read once all are in, so that those that refer to each other find each other.
  for (const auto& [copy, carried] : made) {
    try {
      ReadWrittenElement(*copy, Retargeted(problem, carried->element));
    } catch (const std::exception& error) {
      problem.AddWarning(QStringLiteral("%1 was not pasted: %2").arg(carried->name, QString::fromUtf8(error.what())));
    }
  }
}

QString TKRVCarriedObjects::Paste(TKRVProblem& problem, const QString& reference) {
  const Carried* carried = Find(NameOf(reference));
  if (!carried) return reference;
  BringNeeded(problem);
  const QString property = reference.mid(NameOf(reference).size());
  if (carried->needed) {
    const QString name = renamed_.value(carried->name.toLower(), carried->name);
    return name + property;
  }
  const std::optional<ObjectKind> kind = KindOfTag(carried->tag);
  if (!kind) return reference;
  TKRVObjectManager& objects = problem.ObjectManager();
  TKRVNamedObject* copy = nullptr;
  try {
    copy = objects.NewObject(*kind);
    ReadWrittenElement(*copy, Retargeted(problem, carried->element));
    return copy->Name() + property;
  } catch (const std::exception& error) {
    problem.AddWarning(QStringLiteral("%1 was not pasted: %2").arg(carried->name, QString::fromUtf8(error.what())));
    if (copy) objects.DeleteObject(copy->Name());
    return reference;
  }
}

}  // namespace krv
