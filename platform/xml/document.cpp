#include "platform/xml/document.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <mutex>

#include "platform/whole_file.h"
#include "platform/xml/entity_expansion.h"
#include "platform/xml/libxml_text.h"
#include "platform/xml/writer.h"

namespace krv::xml {

using namespace detail;

namespace {

struct RootChildStream;

struct ParseState {
  const ProblemHandler* onProblem = nullptr;
  bool fatalSeen = false;
  QString fatalMessage;
  int fatalLine = 0;
  RootChildStream* stream = nullptr;  // set while a document is read a child of its root at a time
  EntityExpansion entities;
};

void report(ParseState& state, const xmlError& error) {
  const QString message = QString::fromUtf8(error.message ? error.message : "").trimmed();
  if (error.level == XML_ERR_FATAL) {
    if (!state.fatalSeen) {
      state.fatalSeen = true;
      state.fatalMessage = message;
      state.fatalLine = error.line;
    }
    return;
  }
  if (state.onProblem && *state.onProblem) {
    const QString related =
        error.line > 0 ? QStringLiteral("Line %1, column %2").arg(error.line).arg(error.int2) : QString();
    (*state.onProblem)(message, related);
  }
}

// Error callbacks; templates so that they fit libxml2's handler type whether it
// passes the error as const or not.
template <typename ErrorT>
void parserContextError(void* context, ErrorT* error) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  if (parser && parser->_private && error) report(*static_cast<ParseState*>(parser->_private), *error);
}

template <typename ErrorT>
void globalError(void* context, ErrorT* error) {
  if (context && error) report(*static_cast<ParseState*>(context), *error);
}

void silentGenericError(void*, const char*, ...) {}

// Nothing outside the bytes given is ever read: no DTD, no external entity.
xmlParserInput* refuseExternalEntity(const char*, const char*, xmlParserCtxt*) { return nullptr; }

void initialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(refuseExternalEntity);
  });
}

// Routes every message libxml2 raises while parsing to the parse state, so that
// nothing reaches stderr; restores the previous handlers afterwards.
class ErrorRouting {
 public:
  explicit ErrorRouting(ParseState* state)
      : oldStructured_(xmlStructuredError),
        oldStructuredContext_(xmlStructuredErrorContext),
        oldGeneric_(xmlGenericError),
        oldGenericContext_(xmlGenericErrorContext) {
    xmlSetStructuredErrorFunc(state, globalError);
    xmlSetGenericErrorFunc(nullptr, silentGenericError);
  }
  ~ErrorRouting() {
    xmlSetStructuredErrorFunc(oldStructuredContext_, oldStructured_);
    xmlSetGenericErrorFunc(oldGenericContext_, oldGeneric_);
  }
  ErrorRouting(const ErrorRouting&) = delete;
  ErrorRouting& operator=(const ErrorRouting&) = delete;

 private:
  xmlStructuredErrorFunc oldStructured_;
  void* oldStructuredContext_;
  xmlGenericErrorFunc oldGeneric_;
  void* oldGenericContext_;
};

struct FreeParser {
  void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};

struct FreeDoc {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, FreeDoc>;

// A document read a child of its root at a time: each child is handed on (unless the
// text is only being checked) and freed as soon as it is complete, that is, when the
// root's next child starts or the root ends. Its entity references are expanded just
// before, so that a limit they pass is found while the text is checked.
struct RootChildStream {
  const std::function<void(const Element&)>* onRoot = nullptr;  // null: only checking
  const std::function<void(const Node&)>* onChild = nullptr;
  xmlNode* root = nullptr;
  std::exception_ptr failure;  // what a callback raised; the parser stops at once
};

ParseState& stateOf(void* context) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  return *static_cast<ParseState*>(parser->_private);
}

RootChildStream& streamOf(void* context) { return *stateOf(context).stream; }

template <typename Call>
void handOn(xmlParserCtxt* parser, RootChildStream& stream, Call call) {
  if (stream.failure) return;
  try {
    call();
  } catch (...) {
    stream.failure = std::current_exception();
    xmlStopParser(parser);
  }
}

void freeRootChildren(xmlParserCtxt* parser, RootChildStream& stream) {
  handOn(parser, stream, [&] { stateOf(parser).entities.expandWithin(stream.root); });
  while (xmlNode* child = stream.root->children) {
    if (stream.onChild) handOn(parser, stream, [&] { (*stream.onChild)(Node(child)); });
    xmlUnlinkNode(child);
    xmlFreeNode(child);
  }
}

void startStreamedElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                          int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                          const xmlChar** attributes) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  RootChildStream& stream = streamOf(context);
  if (stream.root && parser->node == stream.root) freeRootChildren(parser, stream);
  // A callback that failed stopped the parser, which freed its input: the names and
  // values handed to this call are gone with it.
  if (stream.failure) return;
  xmlSAX2StartElementNs(context, localname, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                        attributes);
  if (!stream.root && parser->node) {
    stream.root = parser->node;
    handOn(parser, stream, [&] { stateOf(parser).entities.expandWithin(stream.root); });
    if (stream.onRoot) handOn(parser, stream, [&] { (*stream.onRoot)(Element(stream.root)); });
  }
}

void endStreamedElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  RootChildStream& stream = streamOf(context);
  if (stream.root && parser->node == stream.root) freeRootChildren(parser, stream);
  if (stream.failure) return;  // as above
  xmlSAX2EndElementNs(context, localname, prefix, uri);
}

// The bytes not yet handed to the parser, which a streamed reading takes a chunk at a
// time rather than copying them whole into its own buffer first.
struct ChunkCursor {
  const char* next;
  qsizetype left;
};

int readChunk(void* context, char* buffer, int length) {
  auto& cursor = *static_cast<ChunkCursor*>(context);
  const int taken = static_cast<int>(std::min<qsizetype>(length, cursor.left));
  std::memcpy(buffer, cursor.next, static_cast<size_t>(taken));
  cursor.next += taken;
  cursor.left -= taken;
  return taken;
}

// Parses the bytes with the options every reading uses. Problems go to the state's
// handler; a text that is not well-formed raises ParseError.
DocPtr readDocument(const QByteArray& bytes, ParseState& state) {
  initialiseOnce();
  if (bytes.size() > INT_MAX) throw ParseError(InputTooLargeMessage(), 0);
  ErrorRouting routing(&state);

  std::unique_ptr<xmlParserCtxt, FreeParser> parser(xmlNewParserCtxt());
  if (!parser) throw KrvError("Out of memory while reading XML.");
  parser->_private = &state;
  parser->sax->serror = parserContextError;
  DocPtr doc;
  if (state.stream) {
    parser->sax->startElementNs = startStreamedElement;
    parser->sax->endElementNs = endStreamedElement;
    ChunkCursor cursor{bytes.constData(), bytes.size()};
    doc.reset(xmlCtxtReadIO(parser.get(), readChunk, nullptr, &cursor, nullptr, nullptr, XML_PARSE_NONET));
  } else {
    // Short texts and attribute values are kept inside their nodes rather than allocated
    // one by one; the tree reads the same.
    doc.reset(xmlCtxtReadMemory(parser.get(), bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_COMPACT));
  }
  if (state.stream && state.stream->failure) std::rethrow_exception(state.stream->failure);
  if (!doc || !parser->wellFormed) {
    if (state.fatalSeen) throw ParseError(state.fatalMessage, state.fatalLine);
    throw ParseError(QStringLiteral("The text is not well-formed XML."), 0);
  }
  if (!state.stream)
    if (xmlNode* root = xmlDocGetRootElement(doc.get())) state.entities.expandWithin(root);
  return doc;
}

}  // namespace

ParseError::ParseError(const QString& message, int line)
    : KrvError(line > 0 ? QStringLiteral("XML error in line %1: %2").arg(line).arg(message) : message),
      line_(line) {}

void Document::Free::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

Document::Document() : doc_(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"))) {}

Document::Document(_xmlDoc* doc) : doc_(doc) {}

Document::~Document() = default;
Document::Document(Document&& other) noexcept = default;
Document& Document::operator=(Document&& other) noexcept = default;

Document Document::parse(const QByteArray& bytes, const ProblemHandler& onProblem) {
  ParseState state;
  state.onProblem = &onProblem;
  return Document(readDocument(bytes, state).release());
}

void Document::parseRootChildren(const QByteArray& bytes, const ProblemHandler& onProblem,
                                 const std::function<void(const Element&)>& onRoot,
                                 const std::function<void(const Node&)>& onChild) {
  RootChildStream checking;
  ParseState check;
  check.onProblem = &onProblem;
  check.stream = &checking;
  readDocument(bytes, check);

  RootChildStream reading;
  reading.onRoot = &onRoot;
  reading.onChild = &onChild;
  ParseState read;
  read.stream = &reading;
  readDocument(bytes, read);
}

Element Document::documentElement() const { return Element(xmlDocGetRootElement(doc_.get())); }

Element Document::createDocumentElement(const QString& name) {
  xmlNode* root = xmlNewDocNode(doc_.get(), nullptr, xmlChars(name.toUtf8()), nullptr);
  if (xmlNode* old = xmlDocSetRootElement(doc_.get(), root)) xmlFreeNode(old);
  return Element(root);
}

std::vector<Node> Document::children() const {
  std::vector<Node> result;
  for (xmlNode* child = doc_->children; child; child = child->next) result.emplace_back(child);
  return result;
}

QString Document::version() const {
  return doc_->version ? toQString(doc_->version) : QStringLiteral("1.0");
}

std::optional<bool> Document::standalone() const {
  if (doc_->standalone == 1) return true;
  if (doc_->standalone == 0) return false;
  return std::nullopt;
}

QByteArray Document::toBytes() const {
  QByteArray out = declaration(*this);
  out.append("\r\n");
  for (const Node& child : children()) appendNode(out, child, LineEnd::CrLf);
  return out;
}

}  // namespace krv::xml
