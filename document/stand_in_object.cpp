#include "document/stand_in_object.h"

namespace krv {

namespace {

// Attributes whose written value comes from the name and the base attributes.
bool isBaseAttribute(const QString& name) {
  static const QStringList names{"name", "comments", "instructorcomments", "common", "points"};
  return names.contains(name);
}

const QString* valueOf(const std::vector<xml::Attribute>& attributes, const QString& name) {
  for (const xml::Attribute& attribute : attributes) {
    if (attribute.name == name) return &attribute.value;
  }
  return nullptr;
}

}  // namespace

TKRVStandInObject::TKRVStandInObject(ObjectKind kind, const QString& tag) : TKRVNamedObject(kind, tag) {}

void TKRVStandInObject::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  xml::Element kept = kept_.createDocumentElement(element.name());
  for (const xml::Attribute& attribute : element.attributes()) kept.setAttribute(attribute.name, attribute.value);
  kept.appendImportedChildren(element);
}

void TKRVStandInObject::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  const xml::Element kept = kept_.documentElement();
  if (kept.isNull()) return;
  // Put the attributes back in the order they were read: the name and base
  // attributes with the values just written (those not written stay away), new
  // ones first.
  const std::vector<xml::Attribute> written = element.attributes();
  for (const xml::Attribute& attribute : written) element.removeAttribute(attribute.name);
  for (const xml::Attribute& attribute : written) {
    if (!kept.hasAttribute(attribute.name)) element.setAttribute(attribute.name, attribute.value);
  }
  for (const xml::Attribute& attribute : kept.attributes()) {
    if (const QString* value = valueOf(written, attribute.name)) {
      element.setAttribute(attribute.name, *value);
    } else if (!isBaseAttribute(attribute.name)) {
      element.setAttribute(attribute.name, attribute.value);
    }
  }
  element.appendImportedChildren(kept);
}

void TKRVStandInObject::Clear() { kept_ = xml::Document(); }

void registerStandInObjects() {
  for (int i = 0; i <= static_cast<int>(ObjectKind::TrueFalse); ++i) {
    const ObjectKind kind = static_cast<ObjectKind>(i);
    RegisterObjectFactory(kind, [kind] { return std::make_unique<TKRVStandInObject>(kind, KindFacts(kind).tag); });
  }
}

}  // namespace krv
