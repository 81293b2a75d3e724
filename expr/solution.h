#pragma once

#include "expr/expression.h"
#include "platform/xml/node.h"

namespace krv {

// A correct answer of an answer object: an expression holder whose text is kept in an
// "expr" child of the object's solution element.
class TKRVSolution : public TKRVExpression {
 public:
  using TKRVExpression::TKRVExpression;

  // The text of the element's "expr" children (any letter case): the last one wins.
  // Other child elements are ignored; other nodes go to the document's log of stray
  // nodes, which passes over comments and text.
  void LoadFromXML(const xml::Element& element);
  // Appends an "expr" element holding the text, written with both tags even when the
  // text is empty.
  void SaveToXML(xml::Element element) const;
};

}  // namespace krv
