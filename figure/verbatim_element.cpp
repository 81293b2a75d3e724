/*
 * Keeps a parsed copy of an element's XML when it is read, and writes the copy's attributes and
 * children back under the element's current name.
 */
#include "figure/verbatim_element.h"

namespace krv::fig {

QString TVerbatimElement::GetBaseName() const {
  return tag_.compare(u"text", Qt::CaseInsensitive) == 0 ? QStringLiteral("Text") : QStringLiteral("Picture");
}

void TVerbatimElement::ReadAttributes(const xml::Element& element) {
  ReadPlacement(element);
  // Serialising and parsing again gives a document of its own, independent of the one being read.
  kept_ = xml::Document::parse(element.toXml().toUtf8());
}

void TVerbatimElement::WriteAttributes(xml::Element element) {
  const xml::Element source = kept_.documentElement();
  for (const xml::Attribute& attribute : source.attributes()) element.setAttribute(attribute.name, attribute.value);
  // The name may have changed to stay unique.
  element.setAttribute(QStringLiteral("name"), Name());
  element.appendImportedChildren(source);
}

}  // namespace krv::fig
