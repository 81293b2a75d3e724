#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

#include "platform/xml/node.h"

namespace krv::xml {

class Document;

// Elements kept as they were written, held as their text (UTF-8, line feeds as LF) rather
// than as a tree of nodes: a run of a million unknown siblings costs its bytes, not a
// million nodes. Put into a document that defers content (one built to be written once)
// the text is one node written as it stands; into any other it is read back as nodes.
class KeptXml {
 public:
  // Appends the node's text; the node counts as taken whole.
  void Append(const Node& node);
  bool IsEmpty() const { return text_.isEmpty(); }
  const QByteArray& Text() const { return text_; }

  // Puts the text into `parent` right after its child `after`, or first when `after` is
  // null; gives the last node put in.
  Node InsertInto(const Element& parent, const Node& after) const;
  // Puts the text at the end of `parent`; gives the last node put in.
  Node AppendTo(const Element& parent) const;
  // The text as one node of `scratch`, for writers that hand on nodes
  // (Element::appendContentLater); importing it puts the text in.
  Node NodeIn(Document& scratch) const;

  // Whether `node` stands for kept text in a document.
  static bool IsKeptText(const Node& node);
  // The names of the elements at the top of the kept text `node` stands for, in order.
  static void ForEachTopElementName(const Node& node, const std::function<void(QByteArrayView name)>& see);

 private:
  QByteArray text_;
};

}  // namespace krv::xml
