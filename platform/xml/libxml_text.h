#pragma once

// Conversions between libxml2's UTF-8 strings and QString, for the xml layer's units.

#include <libxml/tree.h>

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace krv::xml::detail {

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

// Name with its namespace prefix, as written in the document.
inline QByteArray qualifiedName(const xmlNs* ns, const xmlChar* name) {
  QByteArray result;
  if (ns && ns->prefix) {
    result.append(chars(ns->prefix));
    result.append(':');
  }
  result.append(chars(name));
  return result;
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

}  // namespace krv::xml::detail
