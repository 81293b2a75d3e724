/*
 * Reads and writes a solution's expression text as XML; loading does not clear the text first, so
 * an element without an "expr" child leaves the old text standing.
 */
#include "expr/solution.h"

#include "document/problem.h"
#include "platform/xml/unread_parts.h"

namespace krv {

void TKRVSolution::LoadFromXML(const xml::Element& element) {
  for (const xml::Node& child : element.children()) {
    if (!child.isElement()) {
      if (Problem()) Problem()->LogStrayNode(child);
    } else if (child.name().compare(u"expr", Qt::CaseInsensitive) == 0) {
      SetText(child.text());
    } else {
      UnreadPartsScope::KeepChild(child.toElement());
    }
  }
}

void TKRVSolution::SaveToXML(xml::Element element) const {
  element.appendElement(QStringLiteral("expr")).appendTextNode(Text());
}

}  // namespace krv
