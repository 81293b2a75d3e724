#pragma once

#include <QStringList>
#include <memory>

#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/xml_readers.h"
#include "expr/variant.h"
#include "platform/errors.h"

namespace krv {

// A variable as the object manager sees one: a "value" read through the empty
// property or "value", an unformatted value through "unf", a math kind, and the
// broadcasts and imports it heard.
class FakeVariable : public TKRVNamedObject, public TKRVVariableFacts {
 public:
  FakeVariable() : TKRVNamedObject(ObjectKind::Variable, QStringLiteral("var")) {}

  void ReadXML(const xml::Element& element) override {
    TKRVNamedObject::ReadXML(element);
    value = element.attribute(u"value");
    unformatted = element.attribute(u"unf");
    math = XmlStrToBool(element.attribute(u"math"), false);
  }
  void WriteXML(xml::Element element) override {
    TKRVNamedObject::WriteXML(element);
    if (!value.isEmpty()) element.setAttribute(QStringLiteral("value"), value);
    if (!unformatted.isEmpty()) element.setAttribute(QStringLiteral("unf"), unformatted);
    if (math) element.setAttribute(QStringLiteral("math"), QStringLiteral("1"));
  }
  void Clear() override {
    value.clear();
    unformatted.clear();
    math = false;
  }
  bool IsMathKind() const override { return math; }
  void GetProperty(const QString& property, Variant& result) override {
    if (property.isEmpty() || property.compare(u"value", Qt::CaseInsensitive) == 0) {
      result = Variant(value.toDouble());
    } else if (property.compare(u"unf", Qt::CaseInsensitive) == 0) {
      result = Variant(unformatted);
    } else {
      TKRVNamedObject::GetProperty(property, result);
    }
  }
  void ImportValue(TKRVProblem&) override {
    if (!importError.isEmpty()) throw KrvError(importError);
    imported = true;
  }
  void ObjectNameChanged(const QString& oldName, const QString& newName) override {
    heard << "rename " + oldName + ">" + newName + " pair " + ObjectManager()->RenameOldName() + ">" +
                 ObjectManager()->RenameNewName();
  }
  void ElementNameChanged(const QString& oldName, const QString& newName) override {
    heard << "element " + oldName + ">" + newName;
  }
  void Reset() override { heard << "reset"; }

  QString value;
  QString unformatted;
  bool math = false;
  QString importError;
  bool imported = false;
  QStringList heard;
};

// Registers a class for a kind for the life of the object, then puts the previous
// one back.
class ScopedObjectFactory {
 public:
  ScopedObjectFactory(ObjectKind kind, ObjectFactory factory) : kind_(kind), previous_(ObjectFactoryOf(kind)) {
    RegisterObjectFactory(kind, std::move(factory));
  }
  ~ScopedObjectFactory() { RegisterObjectFactory(kind_, previous_); }
  ScopedObjectFactory(const ScopedObjectFactory&) = delete;
  ScopedObjectFactory& operator=(const ScopedObjectFactory&) = delete;

 private:
  ObjectKind kind_;
  ObjectFactory previous_;
};

inline ObjectFactory fakeVariables() {
  return [] { return std::make_unique<FakeVariable>(); };
}

}  // namespace krv
