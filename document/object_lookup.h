#pragma once

#include <QString>
#include <cstdint>

namespace krv {

class TKRVNamedObject;
class TKRVProblem;
class TKRVInputFieldFacts;
class TKRVVariableFacts;

// What the object manager found for one reference "name" or "name.property", kept by
// whoever reads the reference again and again (a "~" reference node), so that later
// reads skip the name lookup. It holds for the same reference text in the same
// document while the document's ObjectNamesVersion stays the same: adding, removing
// or renaming an object, or reloading the objects, moves that on. Filled only by
// TKRVObjectManager::LookUp.
struct TKRVObjectLookup {
  QString reference;
  const TKRVProblem* problem = nullptr;
  std::uint64_t namesVersion = 0;
  TKRVNamedObject* object = nullptr;  // null: no object bears the name
  QString property;                   // after the first "."; empty without one
  bool isVariable = false;
  TKRVVariableFacts* variable = nullptr;            // a variable's facts
  const TKRVInputFieldFacts* inputField = nullptr;  // an answer field's facts
};

}  // namespace krv
