#include "platform/xml/entity_expansion.h"

#include <libxml/entities.h>
#include <libxml/parserInternals.h>

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/xml/document.h"
#include "platform/xml/libxml_text.h"

namespace krv::xml::detail {

namespace {

const xmlEntity* entityOf(const xmlNode* reference) {
  const auto* entity = reinterpret_cast<const xmlEntity*>(reference->children);
  return entity && entity->type == XML_ENTITY_DECL ? entity : nullptr;
}

QByteArray referenceText(const xmlNode* reference) { return "&" + QByteArray(chars(reference->name)) + ";"; }

bool holdsEntityReference(const xmlNode* list) {
  for (; list; list = list->next)
    if (list->type == XML_ENTITY_REF_NODE) return true;
  return false;
}

// What a reference stands for: the nodes its entity holds, or else a text: an empty
// entity's nothing, or the reference itself, kept visible, when the document does not
// declare the entity or does not hold its content (an external one, never read).
struct Replacement {
  const xmlNode* nodes = nullptr;
  QByteArray text;
  qsizetype bytes = 0;  // what the replacement counts against the limit
};

Replacement replacementOf(const xmlNode* reference) {
  const xmlEntity* entity = entityOf(reference);
  if (entity && entity->children) return {entity->children, {}, entity->length};
  if (entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY) return {nullptr, QByteArray(chars(entity->content)), entity->length};
  QByteArray text = referenceText(reference);
  const qsizetype bytes = text.size();
  return {nullptr, std::move(text), bytes};
}

// Puts the list of nodes starting at `first` (not yet in any tree) where `old` stands,
// without joining texts one by one as xmlAddNextSibling would; frees `old`. Returns the
// first node put in, or the node after `old` when the list is empty.
xmlNode* replaceNode(xmlNode* old, xmlNode* first) {
  xmlNode* parent = old->parent;
  xmlNode* before = old->prev;
  xmlNode* after = old->next;
  xmlNode* last = first;
  for (xmlNode* node = first; node; node = node->next) {
    node->parent = parent;
    last = node;
  }
  old->parent = old->prev = old->next = nullptr;
  old->children = old->last = nullptr;  // the entity's own content is not the reference's to free
  xmlFreeNode(old);
  if (!first) {
    (before ? before->next : parent->children) = after;
    (after ? after->prev : parent->last) = before;
    return after;
  }
  first->prev = before;
  last->next = after;
  (before ? before->next : parent->children) = first;
  (after ? after->prev : parent->last) = last;
  return first;
}

// Makes each run of neighbouring texts among the element's children one text, in one
// pass over their bytes.
void joinNeighbouringTexts(xmlNode* element) {
  for (xmlNode* start = element->children; start; start = start->next) {
    if (!isPlainText(start) || !isPlainText(start->next)) continue;
    xmlNode* end = start;
    size_t length = 0;
    for (; isPlainText(end); end = end->next)
      if (end->content) length += std::strlen(chars(end->content));
    std::string joined;
    joined.reserve(length);
    for (xmlNode* text = start; text != end; text = text->next)
      if (text->content) joined += chars(text->content);
    while (start->next != end) {
      xmlNode* joinedNode = start->next;
      xmlUnlinkNode(joinedNode);
      xmlFreeNode(joinedNode);
    }
    xmlNodeSetContentLen(start, reinterpret_cast<const xmlChar*>(joined.data()), static_cast<int>(joined.size()));
  }
}

}  // namespace

bool isPlainText(const xmlNode* node) { return node && node->type == XML_TEXT_NODE && node->name == xmlStringText; }

void EntityExpansion::charge(const xmlNode* where, qsizetype bytes) {
  // Each reference counts at least one, so that no chain of empty entities runs free.
  expanded_ += std::max<qsizetype>(bytes, 1);
  if (expanded_ > kMaxEntityExpansionBytes) {
    throw ParseError(QStringLiteral("The entity references expand the document past %1 MB of text, the most it may "
                                    "hold.")
                         .arg(kMaxEntityExpansionBytes / (1024 * 1024)),
                     static_cast<int>(xmlGetLineNo(where)));
  }
}

void EntityExpansion::expandWithin(xmlNode* element) {
  // Only a document with a type declaration can refer to entities.
  if (!element->doc || !element->doc->intSubset) return;
  expandAttributes(element);
  bool replaced = false;
  for (xmlNode* child = element->children; child;) {
    if (child->type == XML_ENTITY_REF_NODE) {
      // The content put in is walked as any other: references within it expand in turn.
      child = replaceByContent(child);
      replaced = true;
      continue;
    }
    if (child->type == XML_ELEMENT_NODE) expandWithin(child);
    child = child->next;
  }
  if (replaced) joinNeighbouringTexts(element);
}

xmlNode* EntityExpansion::replaceByContent(xmlNode* reference) {
  const Replacement replacement = replacementOf(reference);
  charge(reference->parent, replacement.bytes);
  xmlNode* content = nullptr;
  if (replacement.nodes) {
    content = xmlDocCopyNodeList(reference->doc, const_cast<xmlNode*>(replacement.nodes));
  } else if (!replacement.text.isEmpty()) {
    content = xmlNewDocText(reference->doc, xmlChars(replacement.text));
  }
  return replaceNode(reference, content);
}

void EntityExpansion::appendAttributeText(std::string& value, const xmlNode* element, const xmlNode* list) {
  for (const xmlNode* node = list; node; node = node->next) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      if (node->content) value += chars(node->content);
    } else if (node->type == XML_ENTITY_REF_NODE) {
      const Replacement replacement = replacementOf(node);
      charge(element, replacement.bytes);
      if (replacement.nodes) {
        appendAttributeText(value, element, replacement.nodes);
      } else {
        value += replacement.text.constData();
      }
    }
  }
}

void EntityExpansion::expandAttributes(xmlNode* element) {
  for (xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
    if (!holdsEntityReference(attribute->children)) continue;
    std::string value;
    appendAttributeText(value, element, attribute->children);
    xmlSetNsProp(element, attribute->ns, attribute->name, reinterpret_cast<const xmlChar*>(value.c_str()));
  }
}

}  // namespace krv::xml::detail
