#pragma once

// Conversions between libxml2's UTF-8 strings and QString, for the xml layer's units.

#include <libxml/tree.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <string>

namespace krv::xml::detail {

// A node standing for kept text (KeptXml), and its text written out with LF or CR LF
// line ends.
bool isKeptText(const xmlNode* node);
void appendKeptText(std::string& out, const xmlNode* node, bool crLf);

inline const char* chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }
inline const xmlChar* xmlChars(const QByteArray& utf8) {
  return reinterpret_cast<const xmlChar*>(utf8.constData());
}

inline QString toQString(const xmlChar* text) {
  return text ? QString::fromUtf8(chars(text)) : QString();
}

// Converts and frees a string that libxml2 allocated for the caller.
inline QString takeQString(xmlChar* text) {
  QString result = toQString(text);
  xmlFree(text);
  return result;
}

// Name with its namespace prefix, as written in the document, onto a QByteArray or a
// std::string.
template <typename Bytes>
void appendQualifiedName(Bytes& out, const xmlNs* ns, const xmlChar* name) {
  if (ns && ns->prefix) {
    out += chars(ns->prefix);
    out += ':';
  }
  out += chars(name);
}

inline QByteArray qualifiedName(const xmlNs* ns, const xmlChar* name) {
  QByteArray result;
  appendQualifiedName(result, ns, name);
  return result;
}

// The text of an attribute that holds plain text only, else null.
inline const char* plainAttributeValue(const xmlAttr* attribute) {
  const xmlNode* first = attribute->children;
  if (!first) return "";
  return first->type == XML_TEXT_NODE && !first->next ? chars(first->content) : nullptr;
}

// The value of an attribute, entity references replaced by their text.
inline QByteArray attributeValueUtf8(const xmlAttr* attribute) {
  const xmlNode* first = attribute->children;
  if (!first) return QByteArray();
  if (first->type == XML_TEXT_NODE && !first->next) return QByteArray(chars(first->content));
  xmlChar* joined = xmlNodeListGetString(attribute->doc, first, 1);
  QByteArray result(chars(joined));
  xmlFree(joined);
  return result;
}

// The value of an attribute as text, converted straight from libxml2's string when the
// attribute holds plain text.
inline QString attributeValue(const xmlAttr* attribute) {
  if (!attribute->children) return QString();
  if (const char* plain = plainAttributeValue(attribute)) return QString::fromUtf8(QByteArrayView(plain));
  return QString::fromUtf8(attributeValueUtf8(attribute));
}

// The qualified name as text.
inline QString qualifiedNameText(const xmlNs* ns, const xmlChar* name) {
  if (ns && ns->prefix) return QString::fromUtf8(qualifiedName(ns, name));
  return QString::fromUtf8(QByteArrayView(chars(name)));
}

}  // namespace krv::xml::detail
