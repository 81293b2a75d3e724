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
#include "platform/xml/deferred_content.h"
#include "platform/xml/entity_expansion.h"
#include "platform/xml/libxml_text.h"
#include "platform/xml/writer.h"

namespace krv::xml {

using namespace detail;

namespace {

struct ElementStream;

struct ParseState {
  const ProblemHandler* onProblem = nullptr;
  // Nodes built since the last were freed (a tree reading frees none), and the refusal
  // once there are too many.
  qint64 nodesAtOnce = 0;
  qint64 maxNodesAtOnce = kMaxNodesAtOnce;
  std::exception_ptr tooLarge;
  bool fatalSeen = false;
  QString fatalMessage;
  int fatalLine = 0;
  ElementStream* stream = nullptr;  // set while a document is read an element at a time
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

// A document read an element at a time: the children of each opened element are handed
// on and freed as soon as they are complete, that is, when the element's next child
// starts or the element ends. Their entity references are expanded just before, so that
// a limit they pass stops the reading there.
struct ElementStream {
  StreamReader* reader = nullptr;  // null once it failed: the rest of the text is only checked
  std::vector<xmlNode*> opened;    // the innermost last
  bool takesBlankText = true;      // the reader's choice, kept when a failed reader is dropped
  bool rootSeen = false;
  std::exception_ptr failure;        // an expansion past the limit; the parser stops at once
  std::exception_ptr readerFailure;  // what the reader raised
};

ParseState& stateOf(void* context) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  return *static_cast<ParseState*>(parser->_private);
}

ElementStream& streamOf(void* context) { return *stateOf(context).stream; }

// Counts `count` nodes about to be built; past the most a reading holds at once the
// parser stops and the text is refused. False once refused.
bool countNodes(void* context, qint64 count) {
  ParseState& state = stateOf(context);
  if (state.tooLarge || (state.stream && state.stream->failure)) return false;
  state.nodesAtOnce += count;
  if (state.nodesAtOnce <= state.maxNodesAtOnce) return true;
  const std::exception_ptr refusal = std::make_exception_ptr(ParseError(TooManyNodesMessage(state.maxNodesAtOnce), 0));
  if (state.stream) {
    state.stream->failure = refusal;
  } else {
    state.tooLarge = refusal;
  }
  xmlStopParser(static_cast<xmlParserCtxt*>(context));
  return false;
}

void countedStartElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                         int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                         const xmlChar** attributes) {
  if (countNodes(context, 1 + 2 * qint64(attributeCount)))  // an attribute is a node and its text
    xmlSAX2StartElementNs(context, localname, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                          attributes);
}

void countedCharacters(void* context, const xmlChar* chars, int length) {
  if (countNodes(context, 1)) xmlSAX2Characters(context, chars, length);
}

void countedCData(void* context, const xmlChar* chars, int length) {
  if (countNodes(context, 1)) xmlSAX2CDataBlock(context, chars, length);
}

void countedComment(void* context, const xmlChar* text) {
  if (countNodes(context, 1)) xmlSAX2Comment(context, text);
}

void countedInstruction(void* context, const xmlChar* target, const xmlChar* data) {
  if (countNodes(context, 1)) xmlSAX2ProcessingInstruction(context, target, data);
}

template <typename Call>
void expanding(xmlParserCtxt* parser, ElementStream& stream, Call call) {
  if (stream.failure) return;
  try {
    call();
  } catch (...) {
    stream.failure = std::current_exception();
    xmlStopParser(parser);
  }
}

// A text that is not well-formed is refused whatever its reader made of the part before
// the fault, so a reader that fails does not stop the parser: the rest of the text is
// checked without it, and its failure goes on to the caller only for a well-formed text.
template <typename Call>
void handToReader(ElementStream& stream, Call call) {
  if (!stream.reader || stream.failure) return;
  try {
    call();
  } catch (...) {
    stream.readerFailure = std::current_exception();
    stream.reader = nullptr;
  }
}

// Hands on and frees the complete children of the innermost opened element; a child
// that was opened itself was handed on as it was read and is only freed. With
// `keepEndingText`, texts at the end stay, as the text that follows may join them.
void freeOpenedChildren(xmlParserCtxt* parser, ElementStream& stream, bool keepEndingText = false) {
  stateOf(parser).nodesAtOnce = 0;
  xmlNode* parent = stream.opened.back();
  expanding(parser, stream, [&] { stateOf(parser).entities.expandWithin(parent); });
  xmlNode* kept = nullptr;
  if (keepEndingText)
    for (xmlNode* text = parent->last; isPlainText(text); text = text->prev) kept = text;
  for (xmlNode* child = parent->children; child && child != kept; child = parent->children) {
    if (child->_private != &stream) handToReader(stream, [&] { stream.reader->Child(Node(child)); });
    xmlUnlinkNode(child);
    xmlFreeNode(child);
  }
}

bool insideInnermostOpened(const xmlParserCtxt* parser, const ElementStream& stream) {
  return !stream.opened.empty() && parser->node == stream.opened.back();
}

void startStreamedElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                          int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                          const xmlChar** attributes) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  ElementStream& stream = streamOf(context);
  if (insideInnermostOpened(parser, stream)) freeOpenedChildren(parser, stream);
  // An expansion past the limit stopped the parser, which freed its input: the names and
  // values handed to this call are gone with it.
  if (stream.failure) return;
  countedStartElement(context, localname, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                      attributes);
  if (stream.failure) return;
  xmlNode* started = parser->node;
  // Elements of an entity's content, parsed apart at its first reference, have no
  // opened parent.
  const bool isRoot = stream.opened.empty() && !stream.rootSeen;
  if (!started || !(isRoot || (!stream.opened.empty() && started->parent == stream.opened.back()))) return;
  stream.rootSeen = true;
  expanding(parser, stream, [&] { stateOf(parser).entities.expandWithin(started); });  // its attributes
  bool open = true;
  handToReader(stream, [&] { open = stream.reader->Open(Element(started)) || isRoot; });
  if (open && !stream.failure) {
    started->_private = &stream;
    stream.opened.push_back(started);
  }
}

// A reference between the children of an opened element: what the references before it
// expand to is handed on now, so that an element of many references never holds the
// content of them all.
void streamedReference(void* context, const xmlChar* name) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  ElementStream& stream = streamOf(context);
  if (insideInnermostOpened(parser, stream)) freeOpenedChildren(parser, stream, true);
  if (stream.failure) return;  // as above
  xmlSAX2Reference(context, name);
}

void endStreamedElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  ElementStream& stream = streamOf(context);
  if (insideInnermostOpened(parser, stream)) {
    freeOpenedChildren(parser, stream);
    xmlNode* closed = stream.opened.back();
    stream.opened.pop_back();
    handToReader(stream, [&] { stream.reader->Closed(Element(closed)); });
  }
  if (stream.failure) return;  // as above
  xmlSAX2EndElementNs(context, localname, prefix, uri);
}

bool isXmlBlank(xmlChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the text just read is blanks only and a whole text node of its own: it does not
// join a text before it, and a start or end tag, which ends it, follows. The parser hands
// on a text either from its input, still standing at it, or from a copy, having moved past
// it; where a comment, an instruction, a CDATA section or the end of what is read so far
// follows, the text is kept.
bool isStandaloneBlankText(const xmlParserCtxt* parser, const xmlChar* chars, int length) {
  const xmlNode* parent = parser->node;
  if (parent->last && parent->last->type == XML_TEXT_NODE) return false;
  if (!std::all_of(chars, chars + length, isXmlBlank)) return false;
  const xmlParserInput* input = parser->input;
  if (!input || !input->cur) return false;
  const xmlChar* next = input->cur == chars ? chars + length : input->cur;
  if (input->end - next < 2) return false;
  return next[0] == '<' && next[1] != '!' && next[1] != '?';
}

// Character data; blanks between the tags of an opened element whose reader takes no
// blank text are not built (they would be handed on and freed unread).
void streamedCharacters(void* context, const xmlChar* chars, int length) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  const ElementStream& stream = streamOf(context);
  if (!stream.takesBlankText && insideInnermostOpened(parser, stream) && isStandaloneBlankText(parser, chars, length))
    return;
  countedCharacters(context, chars, length);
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
  parser->sax->startElementNs = countedStartElement;
  parser->sax->characters = countedCharacters;
  parser->sax->ignorableWhitespace = countedCharacters;
  parser->sax->cdataBlock = countedCData;
  parser->sax->comment = countedComment;
  parser->sax->processingInstruction = countedInstruction;
  // Short texts and attribute values are kept inside their nodes rather than allocated
  // one by one; the tree reads the same.
  constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_COMPACT;
  DocPtr doc;
  if (state.stream) {
    parser->sax->startElementNs = startStreamedElement;
    parser->sax->endElementNs = endStreamedElement;
    parser->sax->reference = streamedReference;
    // Both, as libxml2 tells ignorable blanks apart only when the two differ.
    parser->sax->characters = streamedCharacters;
    parser->sax->ignorableWhitespace = streamedCharacters;
    ChunkCursor cursor{bytes.constData(), bytes.size()};
    doc.reset(xmlCtxtReadIO(parser.get(), readChunk, nullptr, &cursor, nullptr, nullptr, kOptions));
  } else {
    doc.reset(
        xmlCtxtReadMemory(parser.get(), bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, kOptions));
  }
  if (state.stream && state.stream->failure) std::rethrow_exception(state.stream->failure);
  if (state.tooLarge) std::rethrow_exception(state.tooLarge);
  if (!doc || !parser->wellFormed) {
    if (state.fatalSeen) throw ParseError(state.fatalMessage, state.fatalLine);
    throw ParseError(QStringLiteral("The text is not well-formed XML."), 0);
  }
  if (!state.stream)
    if (xmlNode* root = xmlDocGetRootElement(doc.get())) state.entities.expandWithin(root);
  return doc;
}

}  // namespace

QString TooManyNodesMessage(qint64 maxNodesAtOnce) {
  return QStringLiteral("The document is too large to read: a part of it holds more than %1 elements, attributes "
                        "and texts.")
      .arg(maxNodesAtOnce);
}

ParseError::ParseError(const QString& message, int line)
    : KrvError(line > 0 ? QStringLiteral("XML error in line %1: %2").arg(line).arg(message) : message),
      line_(line) {}

void Document::Free::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

Document::Document() : doc_(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"))) {}

Document::Document(_xmlDoc* doc) : doc_(doc) {}

Document::~Document() = default;
Document::Document(Document&& other) noexcept = default;
Document& Document::operator=(Document&& other) noexcept = default;

Document Document::parse(const QByteArray& bytes, const ProblemHandler& onProblem, qint64 maxNodesAtOnce) {
  ParseState state;
  state.onProblem = &onProblem;
  state.maxNodesAtOnce = maxNodesAtOnce;
  return Document(readDocument(bytes, state).release());
}

void Document::parseStreamed(const QByteArray& bytes, const ProblemHandler& onProblem, StreamReader& reader,
                             qint64 maxNodesAtOnce) {
  ElementStream reading;
  reading.reader = &reader;
  reading.takesBlankText = reader.TakesBlankText();
  ParseState state;
  state.onProblem = &onProblem;
  state.stream = &reading;
  state.maxNodesAtOnce = maxNodesAtOnce;
  try {
    readDocument(bytes, state);
  } catch (const ParseError&) {
    reader.Refused();
    throw;
  }
  if (reading.readerFailure) std::rethrow_exception(reading.readerFailure);
}

namespace {

// Opens the root only: each of its children is handed on whole.
class RootChildReader : public StreamReader {
 public:
  RootChildReader(const std::function<void(const Element&)>& onRoot, const std::function<void(const Node&)>& onChild,
                  const std::function<void()>& onRefused)
      : onRoot_(onRoot), onChild_(onChild), onRefused_(onRefused) {}
  bool Open(const Element& element) override {
    if (rootSeen_) return false;
    rootSeen_ = true;
    onRoot_(element);
    return true;
  }
  void Child(const Node& node) override { onChild_(node); }
  void Closed(const Element&) override {}
  void Refused() override {
    if (onRefused_) onRefused_();
  }

 private:
  const std::function<void(const Element&)>& onRoot_;
  const std::function<void(const Node&)>& onChild_;
  const std::function<void()>& onRefused_;
  bool rootSeen_ = false;
};

}  // namespace

void Document::parseRootChildren(const QByteArray& bytes, const ProblemHandler& onProblem,
                                 const std::function<void(const Element&)>& onRoot,
                                 const std::function<void(const Node&)>& onChild,
                                 const std::function<void()>& onRefused, qint64 maxNodesAtOnce) {
  RootChildReader reader(onRoot, onChild, onRefused);
  parseStreamed(bytes, onProblem, reader, maxNodesAtOnce);
}

void Document::deferContent() {
  if (deferred_) return;
  deferred_ = std::make_unique<detail::DeferredContent>();
  doc_->_private = deferred_.get();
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
  QByteArray out;
  writeDocument(*this, [&](QByteArrayView block) { out.append(block); });
  return out;
}

}  // namespace krv::xml
