/*
 * Turns the "object" children of an XML element into edit objects and back. Reading creates each
 * from its type attribute and appends it to the caller's list, while unknown types go to the
 * unread store. Writing lets that store set the order, calling back for live objects and kept
 * nodes.
 */
#include "graph/edit_objects_xml.h"

#include "document/xml_readers.h"
#include "graph/drawn_objects_text.h"
#include "platform/xml/kept_keywords.h"
#include "platform/xml/unread_parts.h"

namespace krv {

void ReadEditObjects(const xml::Element& holder, EditObjectContext* context,
                     std::vector<std::unique_ptr<TKRVXYGraphEditObject>>& list, UnreadObjects* unread) {
  for (const xml::Element& child : holder.childElements()) {
    if (!SameXmlName(child.name(), "object")) {
      // Read a second time into a list of its own, the holder's other children are kept once.
      if (unread) UnreadPartsScope::KeepChild(child);
      continue;
    }
    std::unique_ptr<TKRVXYGraphEditObject> object = CreateReadObject(child.attribute(u"type"), context);
    if (!object) {
      // Without a store the unknown element is dropped with no warning.
      if (!unread) continue;
      unread->Keep(child, list.empty() ? nullptr : list.back().get());
      KeywordWarningScope::Say(QStringLiteral("Unknown drawn object type <%1>: it is not drawn and is saved as written")
                                   .arg(child.attribute(u"type")));
      continue;
    }
    list.push_back(std::move(object));
    // Loading comes after the list has taken ownership, so an object whose loading throws stays in
    // the list, partly loaded.
    list.back()->LoadFromXML(child);
  }
}

void WriteEditObjects(xml::Element& holder, const std::vector<std::unique_ptr<TKRVXYGraphEditObject>>& list,
                      const UnreadObjects& unread) {
  unread.WriteAmong(
      list,
      [&](TKRVXYGraphEditObject& object) {
        xml::Element child = holder.appendElement(QStringLiteral("object"));
        object.SaveToXML(child);
      },
      [&](const xml::Node& kept) { holder.appendImported(kept); });
}

}  // namespace krv
