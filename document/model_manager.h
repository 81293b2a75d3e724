#pragma once

#include "document/element.h"

namespace krv {

// The document's registry of named models. Models never appear in exercise
// files: reading and writing do nothing.
class TKRVModelManager : public TKRVElement {
 public:
  using TKRVElement::TKRVElement;
  void ReadXML(const xml::Element&) override {}
  void WriteXML(xml::Element) override {}
};

}  // namespace krv
