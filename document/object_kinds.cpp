/*
 * Keeps two tables indexed by kind: the fixed facts of each kind and the factory that makes its
 * objects. Tags from XML are matched against the first table to get a kind, and the kind then
 * picks the factory from the second. A factory must be registered before an object of its kind is
 * asked for, since the second table starts out empty.
 */
#include "document/object_kinds.h"

#include <algorithm>
#include <array>

#include "document/named_object.h"
#include "platform/errors.h"
#include "platform/rtl/ascii.h"
#include "platform/xml/node.h"

namespace krv {

namespace {

// Holds only while TrueFalse is the last enumerator; a kind added after it would lie outside both
// tables.
constexpr std::size_t kKindCount = static_cast<std::size_t>(ObjectKind::TrueFalse) + 1;

std::size_t indexOf(ObjectKind kind) { return static_cast<std::size_t>(kind); }

const std::array<ObjectKindFacts, kKindCount>& factsTable() {
  using K = ObjectKind;
  // Rows stand in the order of the enum, since KindFacts takes the kind's value as the index; a
  // row out of place would give one kind the facts of another.
  static const std::array<ObjectKindFacts, kKindCount> table{{
      {K::InputField, "field", "S", {}, {}},
      {K::MultChoice, "multchoice", "M", {}, {}},
      {K::Variable, "var", "V", {}, {}},
      {K::Formula, "formula", "F", {}, {}},
      {K::MathImage, "mathimage", "M", {}, {}},
      {K::Figure, "figure", "FIG", "figure", {}},
      {K::FillIn, "fillin", "FL", {}, {}},
      {K::AccountingTable, "acctable", "AT", {}, {}},
      {K::Collection, "collection", "COL", {}, {}},
      {K::SDGrapher, "sdgrapher", "SDG", {}, {}},
      {K::XYGraph, "xygraph", "X", {}, {}},
      {K::NumberLine, "numberline", "X", {}, {}},
      {K::Timeline, "timeline", {}, {}, {}},
      {K::BarChart, "barchart", "B", {}, {}},
      {K::PieChart, "piechart", "P", {}, {}},
      {K::XYCursor, "xycursor", "XC", {}, {}},
      {K::Array, "array", "A", {}, {}},
      {K::NumberLineCursor, "nlcursor", "NC", {}, {}},
      {K::Essay, "essay", "ES", {}, {}},
      {K::PopupStep, "popupstep", "PS", {}, {}},
      {K::DetourLink, "detourlink", "DL", {}, {}},
      // Written as a multiple choice, so its tag finds the multiple choice first.
      {K::TrueFalse, "multchoice", "TF", {}, K::MultChoice},
  }};
  return table;
}

std::array<ObjectFactory, kKindCount>& factories() {
  // Built at the first call, so registering does not depend on the order in which static objects
  // of other files are set up.
  static std::array<ObjectFactory, kKindCount> table;
  return table;
}

}  // namespace

const ObjectKindFacts& KindFacts(ObjectKind kind) { return factsTable()[indexOf(kind)]; }

std::optional<ObjectKind> KindOfTag(QStringView tag) {
  for (const ObjectKindFacts& facts : factsTable()) {
    if (rtl::SameText(tag, facts.tag, Qt::CaseInsensitive)) return facts.kind;
  }
  return std::nullopt;
}

std::optional<ObjectKind> KindOfElement(const xml::Node& element) {
  const QByteArrayView name = element.unprefixedElementName();
  // The tags are ASCII; a name with other characters may still match one in Unicode's
  // case folding, so it is compared as text.
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  for (const ObjectKindFacts& facts : factsTable()) {
    if (ascii ? rtl::SameAsciiTextNoCase(name, facts.tag) : element.isElementNamed(facts.tag)) return facts.kind;
  }
  return std::nullopt;
}

bool ReadsChildByChild(ObjectKind kind) { return kind == ObjectKind::Figure; }

std::optional<ObjectKind> ChildByChildKindOfElement(const xml::Node& element) {
  // A kind earlier in the table that bears the same tag takes the element.
  const std::optional<ObjectKind> kind = KindOfElement(element);
  return kind && ReadsChildByChild(*kind) ? kind : std::nullopt;
}

bool ObjectIs(const TKRVNamedObject& object, ObjectKind kind) {
  // Looks one step up only: a true/false question passes as a multiple choice, but not the other
  // way round.
  return object.Kind() == kind || KindFacts(object.Kind()).base == kind;
}

void RegisterObjectFactory(ObjectKind kind, ObjectFactory factory) { factories()[indexOf(kind)] = std::move(factory); }

ObjectFactory ObjectFactoryOf(ObjectKind kind) { return factories()[indexOf(kind)]; }

std::unique_ptr<TKRVNamedObject> CreateObjectOfKind(ObjectKind kind) {
  const ObjectFactory& factory = factories()[indexOf(kind)];
  // Calling an empty std::function would throw std::bad_function_call; the check gives an error
  // that names the tag instead.
  if (!factory) throw KrvError(QStringLiteral("No object class is registered for \"%1\"").arg(KindFacts(kind).tag));
  return factory();
}

}  // namespace krv
