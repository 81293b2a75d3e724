#include "platform/xml/document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <mutex>

#include "platform/xml/libxml_text.h"
#include "platform/xml/writer.h"

namespace krv::xml {

using namespace detail;

namespace {

struct ParseState {
  const ProblemHandler* onProblem = nullptr;
  bool fatalSeen = false;
  QString fatalMessage;
  int fatalLine = 0;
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
  initialiseOnce();
  if (bytes.size() > INT_MAX) throw ParseError(QStringLiteral("The document is too large to read."), 0);
  ParseState state;
  state.onProblem = &onProblem;
  ErrorRouting routing(&state);

  std::unique_ptr<xmlParserCtxt, FreeParser> parser(xmlNewParserCtxt());
  if (!parser) throw KrvError("Out of memory while reading XML.");
  parser->_private = &state;
  parser->sax->serror = parserContextError;
  // Short texts and attribute values are kept inside their nodes rather than allocated
  // one by one; the tree reads the same.
  std::unique_ptr<_xmlDoc, Free> doc(xmlCtxtReadMemory(parser.get(), bytes.constData(), static_cast<int>(bytes.size()),
                                                       nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_COMPACT));
  if (!doc || !parser->wellFormed) {
    if (state.fatalSeen) throw ParseError(state.fatalMessage, state.fatalLine);
    throw ParseError(QStringLiteral("The text is not well-formed XML."), 0);
  }
  return Document(doc.release());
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
