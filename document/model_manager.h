#pragma once

#include <QString>

#include "document/element.h"

namespace krv {

class Variant;

// The document's registry of named models. Models never appear in exercise
// files: reading and writing do nothing. Until the expression engine's models are
// registered it knows no model.
class TKRVModelManager : public TKRVElement {
 public:
  using TKRVElement::TKRVElement;
  void ReadXML(const xml::Element&) override {}
  void WriteXML(xml::Element) override {}

  // The model's declared argument count; 0 for a name that is no model.
  int GetArgCount(const QString& name) const;
  // The model's value for the arguments (an array of values, or empty); a name that
  // is no model raises "Model %s does not exist.".
  void EvaluateModel(const QString& name, const Variant& arguments, Variant& value);
};

}  // namespace krv
