#pragma once

// Replaces the entity references of a parsed tree by what their entities hold, for the
// xml layer's own units.

#include <libxml/tree.h>

#include <QtGlobal>
#include <string>

namespace krv::xml::detail {

// The most text the entity references of one document may expand to, counted in the
// bytes of the entities' replacement texts, one reference after another: more than the
// largest exercises hold in all, while a file of a few kilobytes cannot make one of
// gigabytes, nor the player lay out one text for more than a few seconds.
constexpr qsizetype kMaxEntityExpansionBytes = qsizetype(4) * 1024 * 1024;

// A text node that joins the texts beside it (not CDATA, not a text that a writer must
// not escape).
bool isPlainText(const xmlNode* node);

// Expands the entity references of one document, counting what they expand to against
// the limit.
class EntityExpansion {
 public:
  // Replaces every entity reference in the element's attributes and content, and in its
  // descendants', by the entity's content, as if it had been written there: elements as
  // elements, text joined with the text around it. An entity the document does not
  // declare is kept visible as its reference text. Past the limit it throws ParseError.
  void expandWithin(xmlNode* element);

 private:
  // Counts what a reference expands to; `where` is the element it stands in.
  void charge(const xmlNode* where, qsizetype bytes);
  void expandAttributes(xmlNode* element);
  void appendAttributeText(std::string& value, const xmlNode* element, const xmlNode* list);
  xmlNode* replaceByContent(xmlNode* reference);

  qsizetype expanded_ = 0;
};

}  // namespace krv::xml::detail
