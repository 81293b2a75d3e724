#include "platform/xml/writer.h"

#include <libxml/tree.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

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

// The ASCII bytes that never need a look in any text: printable and no markup.
constexpr std::array<bool, 128> plainAsciiBytes() {
  std::array<bool, 128> plain{};
  for (unsigned c = 0x20; c < 0x7F; ++c) plain[c] = c != '&' && c != '<' && c != '>' && c != '"';
  plain[0x7F] = true;
  return plain;
}

bool isPlainAscii(unsigned char c) {
  static constexpr std::array<bool, 128> plain = plainAsciiBytes();
  return c < 0x80 && plain[c];
}

// Whether one of the eight bytes of `word` is no plain ASCII byte: a control byte, a byte
// of a multi-byte sequence, or one of & < > ".
bool holdsNoPlainByte(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t highs = 0x8080808080808080ull;
  const auto anyBelow = [&](std::uint64_t bytes, unsigned n) { return ((bytes - ones * n) & ~bytes & highs) != 0; };
  const auto anyEqual = [&](unsigned char c) { return anyBelow(word ^ (ones * c), 1); };
  return (word & highs) != 0 || anyBelow(word, 0x20) || anyEqual('&') || anyEqual('<') || anyEqual('>') ||
         anyEqual('"');
}

// Passes over the plain ASCII bytes from `p` on, eight at a time while they last.
const unsigned char* skipPlainAscii(const unsigned char* p, const unsigned char* end) {
  for (std::uint64_t word; end - p >= 8; p += 8) {
    std::memcpy(&word, p, 8);
    if (holdsNoPlainByte(word)) break;
  }
  while (p != end && isPlainAscii(*p)) ++p;
  return p;
}

// Bytes that stand as they are go out in runs, one append per run.
void appendFiltered(std::string& out, const char* utf8, Escape escape, LineEnd lineEnd) {
  if (!utf8) return;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* const end = p + std::strlen(utf8);
  const unsigned char* run = p;
  auto endRun = [&] { out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run)); };
  while (p != end) {
    // Most of a text is plain: passed over without asking what each byte stands for.
    p = skipPlainAscii(p, end);
    if (p == end) break;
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
    out += replacement;
    run = ++p;
  }
  endRun();
}

void appendCData(std::string& out, const xmlChar* content, LineEnd lineEnd) {
  // "]]>" cannot stand inside a section: end the section between "]]" and ">".
  QByteArray text(chars(content));
  out += "<![CDATA[";
  appendFiltered(out, text.replace("]]>", "]]]]><![CDATA[>").constData(), Escape::None, lineEnd);
  out += "]]>";
}

void appendDocumentType(std::string& out, xmlNode* node, LineEnd lineEnd) {
  xmlBuffer* buffer = xmlBufferCreate();
  xmlNodeDump(buffer, node->doc, node, 0, 0);
  appendFiltered(out, chars(xmlBufferContent(buffer)), Escape::None, lineEnd);
  xmlBufferFree(buffer);
}

// Where a long text being built goes a block at a time: a document of a hundred
// thousand figure elements is then never held twice, once built and once handed over.
constexpr size_t kSpillBytes = 64 * 1024;

void spillLong(std::string& built, const BlockWriter* spillTo) {
  if (!spillTo || built.size() < kSpillBytes) return;
  (*spillTo)(QByteArrayView(built.data(), static_cast<qsizetype>(built.size())));
  built.clear();
}

void appendNodeTo(std::string& out, const xmlNode* node, LineEnd lineEnd, const BlockWriter* spillTo = nullptr);

void appendChildren(std::string& out, const xmlNode* node, LineEnd lineEnd, const BlockWriter* spillTo) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    appendNodeTo(out, child, lineEnd, spillTo);
    spillLong(out, spillTo);
  }
}

void appendStartTagOpenTo(std::string& out, const xmlNode* node) {
  out += '<';
  appendQualifiedName(out, node->ns, node->name);
  for (const xmlNs* ns = node->nsDef; ns; ns = ns->next) {
    out += ns->prefix ? " xmlns:" : " xmlns";
    if (ns->prefix) out += chars(ns->prefix);
    out += "=\"";
    appendFiltered(out, chars(ns->href), Escape::Attribute, LineEnd::Lf);
    out += '"';
  }
  for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
    out += ' ';
    appendQualifiedName(out, attribute->ns, attribute->name);
    out += "=\"";
    if (const char* plain = plainAttributeValue(attribute)) {
      appendFiltered(out, plain, Escape::Attribute, LineEnd::Lf);
    } else {
      appendFiltered(out, attributeValueUtf8(attribute).constData(), Escape::Attribute, LineEnd::Lf);
    }
    out += '"';
  }
}

void appendEndTagTo(std::string& out, const xmlNode* node) {
  out += "</";
  appendQualifiedName(out, node->ns, node->name);
  out += '>';
}

void appendElementTo(std::string& out, const xmlNode* raw, LineEnd lineEnd, const BlockWriter* spillTo) {
  appendStartTagOpenTo(out, raw);
  const Element element(const_cast<xmlNode*>(raw));
  // Only a document that defers content holds any: a parsed one is not asked.
  const bool contentLater = raw->doc && raw->doc->_private && element.hasContentLater();
  if (!raw->children && !contentLater) {
    out += "/>";
    return;
  }
  out += '>';
  appendChildren(out, raw, lineEnd, spillTo);
  // Asked only where there is some: the writer's closure would be allocated at every element.
  if (contentLater) {
    element.writeContentLater([&](const Node& node) {
      appendNodeTo(out, node.raw(), lineEnd, spillTo);
      spillLong(out, spillTo);
    });
  }
  appendEndTagTo(out, raw);
}

void appendNodeTo(std::string& out, const xmlNode* raw, LineEnd lineEnd, const BlockWriter* spillTo) {
  const NodeKind kind = Node(const_cast<xmlNode*>(raw)).kind();
  // Elements and texts, nearly every node, are told apart before the switch, whose jump
  // the processor predicts worse.
  if (kind == NodeKind::Element) {
    appendElementTo(out, raw, lineEnd, spillTo);
    return;
  }
  if (kind == NodeKind::Text) {
    appendFiltered(out, chars(raw->content), Escape::Text, lineEnd);
    return;
  }
  switch (kind) {
    case NodeKind::Element:
    case NodeKind::Text:
      return;  // above
    case NodeKind::CData:
      appendCData(out, raw->content, lineEnd);
      return;
    case NodeKind::Comment:
      if (isKeptText(raw)) {
        appendKeptText(out, raw, lineEnd == LineEnd::CrLf);
        return;
      }
      out += "<!--";
      appendFiltered(out, chars(raw->content), Escape::None, lineEnd);
      out += "-->";
      return;
    case NodeKind::ProcessingInstruction:
      out += "<?";
      out += chars(raw->name);
      if (raw->content && *raw->content) {
        out += ' ';
        appendFiltered(out, chars(raw->content), Escape::None, lineEnd);
      }
      out += "?>";
      return;
    case NodeKind::EntityReference:
      out += '&';
      out += chars(raw->name);
      out += ';';
      return;
    case NodeKind::DocumentType:
      appendDocumentType(out, const_cast<xmlNode*>(raw), lineEnd);
      return;
    case NodeKind::Other:
      return;
  }
}

// The writers below build their text in a std::string, whose appends are cheap, and hand
// it over in one piece.
template <typename Write>
void appendBuilt(QByteArray& out, Write write) {
  std::string built;
  write(built);
  out.append(built.data(), static_cast<qsizetype>(built.size()));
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
  appendBuilt(out, [&](std::string& built) { appendFiltered(built, utf8, Escape::Text, lineEnd); });
}

void appendEscapedAttribute(QByteArray& out, const char* utf8) {
  appendBuilt(out, [&](std::string& built) { appendFiltered(built, utf8, Escape::Attribute, LineEnd::Lf); });
}

void appendStartTagOpen(QByteArray& out, const Element& element) {
  appendBuilt(out, [&](std::string& built) { appendStartTagOpenTo(built, element.raw()); });
}

void appendEndTag(QByteArray& out, const Element& element) {
  appendBuilt(out, [&](std::string& built) { appendEndTagTo(built, element.raw()); });
}

void appendNode(QByteArray& out, const Node& node, LineEnd lineEnd) {
  const BlockWriter toOut = [&](QByteArrayView block) { out.append(block); };
  appendBuilt(out, [&](std::string& built) { appendNodeTo(built, node.raw(), lineEnd, &toOut); });
}

QString nodeText(const Node& node, LineEnd lineEnd) {
  // Built whole and decoded once: no copy in between.
  std::string built;
  appendNodeTo(built, node.raw(), lineEnd);
  return QString::fromUtf8(built.data(), static_cast<qsizetype>(built.size()));
}

void writeDocument(const Document& document, const BlockWriter& write) {
  std::string built = declaration(document).toStdString() + "\r\n";
  for (const Node& child : document.children()) appendNodeTo(built, child.raw(), LineEnd::CrLf, &write);
  write(QByteArrayView(built.data(), static_cast<qsizetype>(built.size())));
}

}  // namespace krv::xml
