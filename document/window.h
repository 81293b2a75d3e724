#pragma once

#include "document/element.h"

namespace krv {

// Stand-in for an exercise window: a named part of the document, so that layout
// frames find the window they show by name. Its element stays with the window
// manager, which writes it back as read.
class TKRVWindow : public TKRVElement {
 public:
  using TKRVElement::TKRVElement;
  void ReadXML(const xml::Element&) override {}
  void WriteXML(xml::Element) override {}
};

}  // namespace krv
