#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct _xmlNode;
struct _xmlAttr;

namespace krv::xml {

enum class NodeKind {
  Element,
  Text,
  CData,
  Comment,
  ProcessingInstruction,
  EntityReference,
  DocumentType,
  Other,
};

struct Attribute {
  QString name;  // qualified name as written ("prefix:name" when prefixed)
  QString value;
};

class Element;

// What the readers of a document asked of its elements while these notes are set
// (SetReadNotes): the attributes read, by any name lookup or the whole list, and the
// nodes taken whole (as text or as a copy). What they did not ask for is what a save
// must put back as written (UnreadPartsScope).
struct ReadNotes {
  ReadNotes();
  // Forgets every note, as a new notes would start (the nodes read so far are freed).
  void Forget();
  // Whether a reader asked for the attribute while these notes were set. An attribute
  // read is marked on its node, as a reading asks for many: no set is looked up.
  bool WasRead(const _xmlAttr* attribute) const;
  void NoteRead(const _xmlAttr* attribute) const;

  // Whether a reader took the element whole (as text or as a copy), or a scope kept its
  // attributes already, while these notes were set. Marked on the element's node too; only
  // elements are asked about.
  bool WasTakenWhole(const _xmlNode* element) const;
  void NoteWhole(const _xmlNode* node) const;

  // Attributes found under a name in another letter case, with the name asked for.
  std::unordered_map<const _xmlAttr*, QString> askedAs;
  const _xmlAttr* last = nullptr;  // the attribute read last
  // Attributes a warning was said of already.
  std::unordered_set<const _xmlAttr*> said;

 private:
  // The mark these notes put on the attributes read: new for every notes, so that one
  // set earlier counts for nothing.
  const void* mark_;
};
// Sets the notes readings are written into (none: not noted); gives the ones set before.
ReadNotes* SetReadNotes(ReadNotes* notes);
ReadNotes* CurrentReadNotes();

// A light handle on a node of a `Document`. It does not own the node: it stays
// valid while the document lives and the node is not removed. A default handle is
// null; every query on a null handle gives an empty result.
class Node {
 public:
  Node() = default;
  explicit Node(_xmlNode* node) : node_(node) {}

  bool isNull() const { return node_ == nullptr; }
  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const Node& other) const { return node_ == other.node_; }

  NodeKind kind() const;
  bool isElement() const { return kind() == NodeKind::Element; }
  // Whether the node is an element whose qualified name equals `name` in any letter
  // case, compared without building the name as text.
  bool isElementNamed(QStringView name) const;
  // The name of an element without a namespace prefix, in UTF-8 as read: for matching
  // names against a table without building them as text. Empty for a prefixed element
  // and for any other node.
  QByteArrayView unprefixedElementName() const;
  // Element and entity names (qualified), the target of a processing instruction,
  // the root name of a document type; empty for text, CDATA and comments.
  QString name() const;
  // Character data of text, CDATA and comments, the data of a processing
  // instruction, the replacement text of an entity reference and the text content
  // (all descendant text) of an element.
  QString text() const;
  int line() const;

  Node parent() const;
  Node firstChild() const;
  Node nextSibling() const;
  bool hasChildren() const;
  std::vector<Node> children() const;

  // The node as an element; a null element when it is not one.
  Element toElement() const;
  // The node with all its content written out as XML text (line feeds kept as LF).
  QString toXml() const;
  // The same text made to be read on its own, away from the document's type
  // declaration. A parsed document holds no entity references (each is replaced by
  // its content as the text is read), so this is the text toXml gives.
  QString toStandaloneXml() const;
  // Appends the node's XML text (line feeds kept as LF), made to be read on its own: a
  // namespace declared above it is declared on it. The node counts as taken whole.
  void appendXmlTo(QByteArray& out) const;

  // The libxml2 node, for the xml layer's own units.
  _xmlNode* raw() const { return node_; }

 protected:
  _xmlNode* node_ = nullptr;
};

class Element : public Node {
 public:
  Element() = default;
  explicit Element(_xmlNode* node) : Node(node) {}

  // Attributes in document order (namespace declarations are not attributes).
  std::vector<Attribute> attributes() const;
  // The same with each attribute's libxml2 node, not noted as read: for the xml layer's own units.
  std::vector<std::pair<const _xmlAttr*, Attribute>> attributeNodes() const;
  int attributeCount() const;
  bool hasAttribute(QStringView name) const;
  // The value of the attribute of exactly that name; empty when there is none.
  QString attribute(QStringView name) const;
  // The value of the first attribute whose name equals `name` in any letter case.
  QString attributeNoCase(QStringView name) const;

  // Sets an attribute; an attribute that exists keeps its position.
  void setAttribute(const QString& name, const QString& value);
  void removeAttribute(const QString& name);
  // The name of the first attribute equal to `name` in any letter case; empty when none.
  QString attributeNameNoCase(QStringView name) const;
  // Gives the attribute named exactly `from` the name `to`, where it stands.
  void renameAttribute(QStringView from, const QString& to);

  std::vector<Element> childElements() const;
  // The first child element whose name equals `name` in any letter case.
  Element firstChildElementNoCase(QStringView name) const;

  Element appendElement(const QString& name);
  void appendText(const QString& text);
  // Appends a text node also when the text is empty, so that the element is written
  // with a start and an end tag.
  void appendTextNode(const QString& text);
  // Appends a deep copy of a node of any document (its entity references, when there
  // are any, were replaced by their content as the document was read).
  void appendImported(const Node& source);
  // Appends deep copies of every child of `source`.
  void appendImportedChildren(const Node& source);
  // Inserts a deep copy of `source` right after the child `child` of this element, or
  // as the first child when `child` is null.
  void insertImportedAfter(const Node& source, const Node& child);

  // Content made by `write` only as the document is written, after the element's
  // children, each node written as it is handed on, so that no tree of it is built:
  // in a document that defers content (Document::deferContent). In any other the nodes
  // are appended at once as copies. `write` hands on at least one node.
  using ContentWriter = std::function<void(const std::function<void(const Node&)>& handOn)>;
  void appendContentLater(ContentWriter write);
  bool hasContentLater() const;
  // Hands each node of the content appended later to `write`, in order.
  void writeContentLater(const std::function<void(const Node&)>& write) const;
};

}  // namespace krv::xml
