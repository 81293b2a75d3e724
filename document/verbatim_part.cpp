#include "document/verbatim_part.h"

namespace krv {

TKRVVerbatimPart::TKRVVerbatimPart(TKRVElement* owner) : TKRVElement(owner) {}

xml::Element TKRVVerbatimPart::keptRoot() {
  xml::Element root = kept_.documentElement();
  return root.isNull() ? kept_.createDocumentElement(QStringLiteral("kept")) : root;
}

void TKRVVerbatimPart::ReadXML(const xml::Element& element) {
  xml::Element root = keptRoot();
  for (const xml::Attribute& attribute : element.attributes()) root.setAttribute(attribute.name, attribute.value);
  root.appendImportedChildren(element);
}

void TKRVVerbatimPart::WriteXML(xml::Element element) {
  const xml::Element root = kept_.documentElement();
  if (root.isNull()) return;
  for (const xml::Attribute& attribute : root.attributes()) element.setAttribute(attribute.name, attribute.value);
  element.appendImportedChildren(root);
}

void TKRVVerbatimPart::ClearKept() { kept_ = xml::Document(); }

std::vector<xml::Element> TKRVVerbatimPart::KeptElements() const { return kept_.documentElement().childElements(); }

}  // namespace krv
