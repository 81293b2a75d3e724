#include "platform/xml/writer.h"

#include <libxml/tree.h>

#include "platform/xml/document.h"
#include "platform/xml/libxml_text.h"

namespace krv::xml {

using namespace detail;

namespace {

enum class Escape { Text, Attribute, None };

// Length of the UTF-8 sequence at `p` when it encodes a character XML 1.0 allows
// (multi-byte only); 0 for a malformed sequence, U+FFFE, U+FFFF or a surrogate.
int allowedSequenceLength(const unsigned char* p) {
  const unsigned char lead = p[0];
  int length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool forbidden = (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF;
  return overlong || forbidden ? 0 : length;
}

// What stands in the output for an ASCII character: null for the character
// itself, else its escape, or "" for a character XML 1.0 does not allow.
const char* replacementFor(unsigned char c, Escape escape, LineEnd lineEnd) {
  if (c == '\n') return escape == Escape::Attribute ? "&#10;" : (lineEnd == LineEnd::CrLf ? "\r\n" : nullptr);
  if (c < 0x20 && c != '\t' && c != '\r') return "";
  if (escape == Escape::None) return nullptr;
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#13;";
    case '"': return escape == Escape::Attribute ? "&quot;" : nullptr;
    case '\t': return escape == Escape::Attribute ? "&#9;" : nullptr;
    default: return nullptr;
  }
}

// Bytes that stand as they are go out in runs, one append per run.
void appendFiltered(QByteArray& out, const char* utf8, Escape escape, LineEnd lineEnd) {
  if (!utf8) return;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* run = p;
  auto endRun = [&] { out.append(reinterpret_cast<const char*>(run), p - run); };
  while (*p) {
    if (*p >= 0x80) {
      const int length = allowedSequenceLength(p);
      if (length > 0) {
        p += length;
        continue;
      }
      endRun();  // leave the byte out and resynchronise
      run = ++p;
      continue;
    }
    const char* replacement = replacementFor(*p, escape, lineEnd);
    if (!replacement) {
      ++p;
      continue;
    }
    endRun();
    out.append(replacement);
    run = ++p;
  }
  endRun();
}

void appendCData(QByteArray& out, const xmlChar* content, LineEnd lineEnd) {
  // "]]>" cannot stand inside a section: end the section between "]]" and ">".
  QByteArray text(chars(content));
  out.append("<![CDATA[");
  appendFiltered(out, text.replace("]]>", "]]]]><![CDATA[>").constData(), Escape::None, lineEnd);
  out.append("]]>");
}

void appendDocumentType(QByteArray& out, xmlNode* node, LineEnd lineEnd) {
  xmlBuffer* buffer = xmlBufferCreate();
  xmlNodeDump(buffer, node->doc, node, 0, 0);
  appendFiltered(out, chars(xmlBufferContent(buffer)), Escape::None, lineEnd);
  xmlBufferFree(buffer);
}

void appendChildren(QByteArray& out, const Node& node, LineEnd lineEnd) {
  for (xmlNode* child = node.raw()->children; child; child = child->next) appendNode(out, Node(child), lineEnd);
}

}  // namespace

QByteArray declaration(const Document& document) {
  QByteArray out("<?xml version=\"");
  out.append(document.version().toUtf8());
  out.append("\" encoding=\"UTF-8\"");
  if (const std::optional<bool> standalone = document.standalone())
    out.append(*standalone ? " standalone=\"yes\"" : " standalone=\"no\"");
  out.append("?>");
  return out;
}

void appendEscapedText(QByteArray& out, const char* utf8, LineEnd lineEnd) {
  appendFiltered(out, utf8, Escape::Text, lineEnd);
}

void appendEscapedAttribute(QByteArray& out, const char* utf8) {
  appendFiltered(out, utf8, Escape::Attribute, LineEnd::Lf);
}

void appendStartTagOpen(QByteArray& out, const Element& element) {
  const xmlNode* node = element.raw();
  out.append('<');
  appendQualifiedName(out, node->ns, node->name);
  for (const xmlNs* ns = node->nsDef; ns; ns = ns->next) {
    out.append(ns->prefix ? " xmlns:" : " xmlns");
    if (ns->prefix) out.append(chars(ns->prefix));
    out.append("=\"");
    appendEscapedAttribute(out, chars(ns->href));
    out.append('"');
  }
  for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
    out.append(' ');
    appendQualifiedName(out, attribute->ns, attribute->name);
    out.append("=\"");
    if (const char* plain = plainAttributeValue(attribute)) {
      appendEscapedAttribute(out, plain);
    } else {
      appendEscapedAttribute(out, attributeValueUtf8(attribute).constData());
    }
    out.append('"');
  }
}

void appendEndTag(QByteArray& out, const Element& element) {
  out.append("</");
  appendQualifiedName(out, element.raw()->ns, element.raw()->name);
  out.append('>');
}

void appendNode(QByteArray& out, const Node& node, LineEnd lineEnd) {
  xmlNode* raw = node.raw();
  switch (node.kind()) {
    case NodeKind::Element: {
      const Element element(raw);
      appendStartTagOpen(out, element);
      if (!raw->children) {
        out.append("/>");
        return;
      }
      out.append('>');
      appendChildren(out, node, lineEnd);
      appendEndTag(out, element);
      return;
    }
    case NodeKind::Text:
      appendEscapedText(out, chars(raw->content), lineEnd);
      return;
    case NodeKind::CData:
      appendCData(out, raw->content, lineEnd);
      return;
    case NodeKind::Comment:
      out.append("<!--");
      appendFiltered(out, chars(raw->content), Escape::None, lineEnd);
      out.append("-->");
      return;
    case NodeKind::ProcessingInstruction:
      out.append("<?");
      out.append(chars(raw->name));
      if (raw->content && *raw->content) {
        out.append(' ');
        appendFiltered(out, chars(raw->content), Escape::None, lineEnd);
      }
      out.append("?>");
      return;
    case NodeKind::EntityReference:
      out.append('&');
      out.append(chars(raw->name));
      out.append(';');
      return;
    case NodeKind::DocumentType:
      appendDocumentType(out, raw, lineEnd);
      return;
    case NodeKind::Other:
      return;
  }
}

}  // namespace krv::xml
