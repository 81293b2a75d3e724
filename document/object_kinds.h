#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

namespace krv {

namespace xml {
class Node;
}

class TKRVNamedObject;

// Every kind of exercise object, in the order of the objects element's tag table;
// the true/false question, which is never read as such, comes last.
enum class ObjectKind {
  InputField,
  MultChoice,
  Variable,
  Formula,
  MathImage,
  Figure,
  FillIn,
  AccountingTable,
  Collection,
  SDGrapher,
  XYGraph,
  NumberLine,
  Timeline,
  BarChart,
  PieChart,
  XYCursor,
  Array,
  NumberLineCursor,
  Essay,
  PopupStep,
  DetourLink,
  TrueFalse,
};

// The fixed facts of a kind.
struct ObjectKindFacts {
  ObjectKind kind;
  // The element name that creates the kind; compared without regard to letter case.
  QString tag;
  // Start of the names the typed creator makes up ("V" gives V1, V2...); empty for a
  // kind without a typed creator.
  QString prefix;
  // The element name the kind is always written under; empty when it is written
  // under the tag its object carries.
  QString writtenAs;
  // The kind this one is a special case of: tests for that kind match it too (a
  // true/false question is a multiple choice, and so is its copy).
  std::optional<ObjectKind> base;
};

const ObjectKindFacts& KindFacts(ObjectKind kind);
// The kind an element of that name creates, the first match in table order; none
// for a name outside the table.
std::optional<ObjectKind> KindOfTag(QStringView tag);
// The same for an element as read, without building its name as text.
std::optional<ObjectKind> KindOfElement(const xml::Node& element);
// Kinds whose element may hold a great many children (a figure's elements): read
// child by child as the text is parsed (OpenXML), never as a tree of the whole element.
bool ReadsChildByChild(ObjectKind kind);
// The kind of an element that makes one of those kinds; none for any other element.
std::optional<ObjectKind> ChildByChildKindOfElement(const xml::Node& element);
// True when the object is of that kind or of a special case of it.
bool ObjectIs(const TKRVNamedObject& object, ObjectKind kind);

// The process-wide registry of the classes that make each kind. Each subsystem
// registers its kinds at start-up (register<Subsystem>Objects()), replacing the
// stand-ins that registerStandInObjects() put there first.
using ObjectFactory = std::function<std::unique_ptr<TKRVNamedObject>()>;
void RegisterObjectFactory(ObjectKind kind, ObjectFactory factory);
// The factory registered for the kind; empty when none is.
ObjectFactory ObjectFactoryOf(ObjectKind kind);
// A new ownerless object of the kind; throws KrvError when no class is registered.
std::unique_ptr<TKRVNamedObject> CreateObjectOfKind(ObjectKind kind);

}  // namespace krv
