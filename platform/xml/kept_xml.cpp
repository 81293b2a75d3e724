#include "platform/xml/kept_xml.h"

#include <libxml/tree.h>

#include <cstring>

#include "platform/xml/document.h"
#include "platform/xml/libxml_text.h"

namespace krv::xml {

using namespace detail;

namespace {

// The name that tells a node standing for kept text from a comment. A comment's name is
// never freed with it, so a name of the program's own may stand there.
const xmlChar kKeptTextName[] = "kept text";

bool defersContent(const xmlNode* node) { return node && node->doc && node->doc->_private; }

xmlNode* newKeptTextNode(xmlDoc* doc, const QByteArray& text) {
  xmlNode* node = xmlNewDocComment(doc, xmlChars(text));
  if (node) node->name = kKeptTextName;
  return node;
}

// Places `node` after `after` in `parent`, or first when `after` is null.
xmlNode* place(xmlNode* parent, xmlNode* after, xmlNode* node) {
  if (after) return xmlAddNextSibling(after, node);
  if (parent->children) return xmlAddPrevSibling(parent->children, node);
  return xmlAddChild(parent, node);
}

}  // namespace

namespace detail {

bool isKeptText(const xmlNode* node) { return node && node->type == XML_COMMENT_NODE && node->name == kKeptTextName; }

void appendKeptText(std::string& out, const xmlNode* node, bool crLf) {
  const char* text = chars(node->content);
  if (!crLf) {
    out += text;
    return;
  }
  // Written with LF only: CR and LF in values are escapes, so every LF is a line end.
  while (const char* lineFeed = std::strchr(text, '\n')) {
    out.append(text, static_cast<size_t>(lineFeed - text));
    out += "\r\n";
    text = lineFeed + 1;
  }
  out += text;
}

}  // namespace detail

void KeptXml::Append(const Node& node) { node.appendXmlTo(text_); }

Node KeptXml::InsertInto(const Element& parent, const Node& after) const {
  xmlNode* parentNode = parent.raw();
  if (!parentNode || text_.isEmpty()) return after;
  if (defersContent(parentNode)) return Node(place(parentNode, after.raw(), newKeptTextNode(parentNode->doc, text_)));
  // Read back as nodes: the kept text is well-formed, as it was written from nodes.
  const Document read = Document::parse("<kept>" + text_ + "</kept>");
  xmlNode* last = after.raw();
  for (const Node& child : read.documentElement().children())
    last = place(parentNode, last, xmlDocCopyNode(child.raw(), parentNode->doc, 1));
  return Node(last);
}

Node KeptXml::AppendTo(const Element& parent) const {
  if (!parent) return Node();
  return InsertInto(parent, Node(parent.raw()->last));
}

Node KeptXml::NodeIn(Document& scratch) const {
  // Held by the document until it goes.
  xmlNode* node = newKeptTextNode(scratch.raw(), text_);
  xmlAddChild(reinterpret_cast<xmlNode*>(scratch.raw()), node);
  return Node(node);
}

bool KeptXml::IsKeptText(const Node& node) { return isKeptText(node.raw()); }

void KeptXml::ForEachTopElementName(const Node& node, const std::function<void(QByteArrayView name)>& see) {
  if (!isKeptText(node.raw())) return;
  // The text was written by this program: "<" opens markup only, and no value holds ">".
  const char* at = chars(node.raw()->content);
  int depth = 0;
  const auto skipPast = [&](const char* end) {
    const char* found = std::strstr(at, end);
    at = found ? found + std::strlen(end) : at + std::strlen(at);
  };
  while ((at = std::strchr(at, '<'))) {
    ++at;
    if (*at == '/') {
      --depth;
      skipPast(">");
    } else if (std::strncmp(at, "!--", 3) == 0) {
      skipPast("-->");
    } else if (std::strncmp(at, "![CDATA[", 8) == 0) {
      skipPast("]]>");
    } else if (*at == '?') {
      skipPast("?>");
    } else {
      const size_t nameLength = std::strcspn(at, " \t\r\n/>");
      if (depth == 0) see(QByteArrayView(at, static_cast<qsizetype>(nameLength)));
      const char* close = std::strchr(at, '>');
      if (!close) return;
      if (close[-1] != '/') ++depth;
      at = close + 1;
    }
  }
}

}  // namespace krv::xml
