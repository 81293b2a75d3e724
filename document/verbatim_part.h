#pragma once

#include <QStringList>

#include "document/element.h"
#include "platform/xml/document.h"

namespace krv {

// A document part that keeps the element it reads as it stands and writes it
// back: the stand-in for parts whose own readers are built later. Reading another
// element of the same kind merges it: its attributes are set on the kept ones
// (a repeated name keeps its place) and its children are appended in order.
// Writing with nothing read gives an empty element.
class TKRVVerbatimPart : public TKRVElement {
 public:
  explicit TKRVVerbatimPart(TKRVElement* owner);

  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;

  // Forgets what was read.
  void ClearKept();
  // The child elements kept, in order.
  std::vector<xml::Element> KeptElements() const;

 private:
  xml::Element keptRoot();
  xml::Document kept_;
};

}  // namespace krv
