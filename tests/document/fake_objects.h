#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStringList>
#include <memory>

#include "core/variant.h"
#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "platform/errors.h"

namespace krv {

// An object of any kind whose properties are texts: `properties` maps lower-case
// names to the texts, the empty name included when set. Its formats are `formats`.
class FakePropertyObject : public TKRVNamedObject {
 public:
  FakePropertyObject(ObjectKind kind, const QString& tag) : TKRVNamedObject(kind, tag) {}

  bool HasProperty(const QString& property) override {
    return property.isEmpty() || properties.contains(property.toLower());
  }
  void GetProperty(const QString& property, Variant& result) override {
    const auto found = properties.constFind(property.toLower());
    if (found == properties.constEnd()) return TKRVNamedObject::GetProperty(property, result);
    result = Variant(*found);
  }
  void AddFormats(QStringList& list) override { list << formats; }

  QMap<QString, QString> properties;
  QStringList formats;
};

// A multiple choice with a number of choices.
class FakeMultChoice : public FakePropertyObject, public TKRVChoiceFacts {
 public:
  FakeMultChoice() : FakePropertyObject(ObjectKind::MultChoice, QStringLiteral("multchoice")) {}
  int ChoiceCount() const override { return choices; }
  int choices = 4;
};

// A popup step, hidden in tests or not.
class FakePopupStep : public FakePropertyObject, public TKRVPopupStepFacts {
 public:
  FakePopupStep() : FakePropertyObject(ObjectKind::PopupStep, QStringLiteral("popupstep")) {}
  bool HiddenInTests() const override { return hidden; }
  bool hidden = false;
};

// A variable as the document sees one: a "value" read through the empty property
// or "value", an unformatted value through "unf", other texts through
// `properties`, the facts of its kind, and the broadcasts and imports it heard.
class FakeVariable : public FakePropertyObject, public TKRVVariableFacts {
 public:
  FakeVariable() : FakePropertyObject(ObjectKind::Variable, QStringLiteral("var")) {}

  void ReadXML(const xml::Element& element) override {
    FakePropertyObject::ReadXML(element);
    value = element.attribute(u"value");
    unformatted = element.attribute(u"unf");
    math = XmlStrToBool(element.attribute(u"math"), false);
  }
  void WriteXML(xml::Element element) override {
    FakePropertyObject::WriteXML(element);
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
  bool IsSymbolicKind() const override { return symbolic; }
  bool IsRandom() const override { return random; }
  QString GroupName() const override { return group; }
  QString PlainValueText() override { return plainValue; }
  TKRVVariableFacts* VariableFacts() override { return this; }
  bool HasProperty(const QString& property) override {
    return property.compare(u"value", Qt::CaseInsensitive) == 0 ||
           property.compare(u"unf", Qt::CaseInsensitive) == 0 || FakePropertyObject::HasProperty(property);
  }
  void GetProperty(const QString& property, Variant& result) override {
    if (property.isEmpty() || property.compare(u"value", Qt::CaseInsensitive) == 0) {
      bool number = false;
      const double x = value.toDouble(&number);
      result = number ? Variant(x) : Variant(value);
    } else if (property.compare(u"unf", Qt::CaseInsensitive) == 0) {
      result = Variant(unformatted);
    } else {
      FakePropertyObject::GetProperty(property, result);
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
  bool symbolic = false;
  bool random = false;
  QString group;
  QString plainValue;
  QString importError;
  bool imported = false;
  QStringList heard;
};

// An answer field whose control is a line edit of its natural size; it always takes part.
class FakeEditField : public FakePropertyObject {
 public:
  FakeEditField() : FakePropertyObject(ObjectKind::InputField, QStringLiteral("field")) {}
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override {
    auto* edit = new QLineEdit;
    edit->resize(edit->sizeHint());
    return edit;
  }
  bool TakesPart(TKRVControlInfo&) override { return true; }
  // Takes the settings a real field reads, so that they are not kept as unknown.
  void ReadXML(const xml::Element& element) override {
    TKRVNamedObject::ReadXML(element);
    for (const char* name : {"format", "rule"}) properties.insert(QString::fromLatin1(name), element.attribute(QString::fromLatin1(name)));
  }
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

// Adds a fake of class Fake (made from `args`) to the document as an object of the
// kind named `name`.
template <typename Fake, typename... Args>
Fake& addFake(TKRVProblem& problem, ObjectKind kind, const QString& name, Args... args) {
  const ScopedObjectFactory factory(kind, [=] { return std::make_unique<Fake>(args...); });
  return dynamic_cast<Fake&>(*problem.ObjectManager().NewObject(kind, name));
}

inline FakePropertyObject& addPropertyObject(TKRVProblem& problem, ObjectKind kind, const QString& name) {
  return addFake<FakePropertyObject>(problem, kind, name, kind, KindFacts(kind).tag);
}

inline FakeVariable& addVariable(TKRVProblem& problem, const QString& name, const QString& value) {
  FakeVariable& variable = addFake<FakeVariable>(problem, ObjectKind::Variable, name);
  variable.value = value;
  return variable;
}

// An object whose control is a label reading "name.property"; `failure` makes it raise instead.
class LabelControlObject : public FakePropertyObject {
 public:
  LabelControlObject(ObjectKind kind, const QString& tag, QString failure = {})
      : FakePropertyObject(kind, tag), failure_(std::move(failure)) {}
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString& property) override {
    if (!failure_.isEmpty()) throw KrvError(failure_);
    return new QLabel(Name() + u'.' + property);
  }
  bool TakesPart(TKRVControlInfo&) override { return Kind() == ObjectKind::InputField; }
  void RefreshControl(rt::RichView&, QWidget*, int&) override {
    ++refreshes;
    if (!refreshFailure.isEmpty()) throw KrvError(refreshFailure);
  }

  // Non-empty: refreshing the control raises this message.
  QString refreshFailure;
  int refreshes = 0;

 private:
  QString failure_;
};

inline LabelControlObject& addControlObject(TKRVProblem& problem, ObjectKind kind, const QString& name,
                                     const QString& failure = {}) {
  return addFake<LabelControlObject>(problem, kind, name, kind, KindFacts(kind).tag, failure);
}

}  // namespace krv
