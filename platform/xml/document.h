#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/errors.h"
#include "platform/xml/node.h"

struct _xmlDoc;

namespace krv::xml {

namespace detail {
struct DeferredContent;
}

// The most nodes (elements, attributes, texts, comments) a reading builds at once: one
// child of an element read as the text is parsed, with all it holds, or a whole document
// read as a tree. Each costs about 130 bytes, so that what a reading holds stays well
// under a gigabyte; past it the text is refused with TooManyNodesMessage().
inline constexpr qint64 kMaxNodesAtOnce = 4'000'000;
QString TooManyNodesMessage(qint64 maxNodesAtOnce = kMaxNodesAtOnce);

// A fault that stops parsing: the text is not well-formed XML.
class ParseError : public KrvError {
 public:
  ParseError(const QString& message, int line);
  int line() const { return line_; }

 private:
  int line_;
};

// Receives the problems the parser reports without stopping (encoding warnings,
// undeclared entities, namespace errors): the parser's message and a related text
// (the position), both without a final line break.
using ProblemHandler = std::function<void(const QString& message, const QString& related)>;

// Receives a document read an element at a time (`Document::parseStreamed`). An element
// is "opened" when its children are to be handed on one at a time as they are read,
// rather than held until the element is complete; the root always is.
class StreamReader {
 public:
  virtual ~StreamReader() = default;
  // An element starts whose parent is opened (or the root starts): its name and
  // attributes, its content not read yet. True opens it; false has it handed on whole,
  // with its content, by `Child` once complete.
  virtual bool Open(const Element& element) = 0;
  // A complete child node of an opened element, freed after the call.
  virtual void Child(const Node& node) = 0;
  // An opened element ended, all its children handed on.
  virtual void Closed(const Element& element) = 0;
  // The text turned out not to be well-formed (or past a limit) after part of it was
  // handed on: what was read of it is to be dropped, as the reading is refused whole.
  virtual void Refused() {}
  // Whether a text of blanks only (spaces, tabs, line ends) standing on its own between
  // tags in an opened element is handed on. A reader that has no use for such text (the
  // indentation between the children) says no, and it is then not built at all.
  virtual bool TakesBlankText() const { return true; }
};

// An XML document on libxml2. It owns its nodes; `Node` handles refer into it.
class Document {
 public:
  // An empty document (version "1.0", no root).
  Document();
  ~Document();
  Document(Document&& other) noexcept;
  Document& operator=(Document&& other) noexcept;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Parses bytes in any encoding the XML declaration or a byte-order mark names. Never
  // reads a DTD, an external entity or anything from the network. Each entity reference
  // becomes the entity's content, as if written in its place, up to a limit (past it, or
  // for text that is not well-formed, ParseError); other problems go to `onProblem`.
  // At most `maxNodesAtOnce` nodes are built (TooManyNodesMessage past it).
  static Document parse(const QByteArray& bytes, const ProblemHandler& onProblem = {},
                        qint64 maxNodesAtOnce = kMaxNodesAtOnce);

  // Reads a document a child of its root at a time, so that a large text never stands
  // whole in memory as a tree, parsing it once: `onRoot` gets the root element with its
  // attributes (its content not read yet) and `onChild` every child node of the root in
  // document order, complete with its own content; a child is freed once handed on.
  // Problems go to `onProblem` as `parse` reports them. A text that is not well-formed
  // raises the same ParseError as `parse`, after `onRefused`: what was handed on before
  // the fault is to be dropped. An exception of `onRoot` or `onChild` ends what they are
  // handed; the rest of the text is still checked, and the exception goes on to the caller
  // when the text is well-formed.
  static void parseRootChildren(const QByteArray& bytes, const ProblemHandler& onProblem,
                                const std::function<void(const Element& root)>& onRoot,
                                const std::function<void(const Node& child)>& onChild,
                                const std::function<void()>& onRefused = {},
                                qint64 maxNodesAtOnce = kMaxNodesAtOnce);

  // The same reading for elements at any depth: the reader opens the elements whose
  // children it takes one at a time, so that no tree of their whole content is built.
  // A child handed on holds at most `maxNodesAtOnce` nodes, and so does everything built
  // between two that are freed.
  static void parseStreamed(const QByteArray& bytes, const ProblemHandler& onProblem, StreamReader& reader,
                            qint64 maxNodesAtOnce = kMaxNodesAtOnce);

  // Makes the document take content appended later (Element::appendContentLater) as
  // content to write when its element is written, not as nodes of the tree. For a
  // document built to be written once (toBytes, the format's writer).
  void deferContent();

  // The root element, or a null element when there is none.
  Element documentElement() const;
  // Makes a new root element of that name, replacing the old root and its content.
  Element createDocumentElement(const QString& name);

  // The nodes at document level: document type, comments, instructions, the root.
  std::vector<Node> children() const;

  // The version of the XML declaration ("1.0" when there is none).
  QString version() const;
  // The standalone declaration, when the document had one.
  std::optional<bool> standalone() const;

  // The document as the plain writer writes it: the UTF-8 declaration, CR LF, then
  // every document-level node as built, each line feed written as CR LF.
  QByteArray toBytes() const;

  _xmlDoc* raw() const { return doc_.get(); }

 private:
  struct Free {
    void operator()(_xmlDoc* doc) const;
  };
  explicit Document(_xmlDoc* doc);
  std::unique_ptr<_xmlDoc, Free> doc_;
  std::unique_ptr<detail::DeferredContent> deferred_;  // the document's _private while it defers
};

}  // namespace krv::xml
