#pragma once

#include <QString>

#include "document/xml_readers.h"
#include "platform/rtl/color.h"
#include "platform/xml/node.h"

namespace krv::chart_xml {

// "1" when set; nothing otherwise.
inline void SetFlag(xml::Element& element, const QString& name, bool value) {
  if (value) element.setAttribute(name, QStringLiteral("1"));
}
inline bool ReadFlag(const xml::Element& element, const char* name, bool defaultValue = false) {
  return XmlStrToBool(element.attribute(QString::fromLatin1(name)), defaultValue);
}
inline rtl::Color ReadColor(const xml::Element& element, const char* name, rtl::Color defaultValue) {
  return XmlStrToColor(element.attribute(QString::fromLatin1(name)), defaultValue);
}
// The colour as the exercise XML writes it: a name where one exists, else "$00BBGGRR".
inline void SetColor(xml::Element& element, const QString& name, rtl::Color color) {
  element.setAttribute(name, rtl::ColorToString(color));
}
inline void SetColorUnless(xml::Element& element, const QString& name, rtl::Color color, rtl::Color unless) {
  if (color != unless) SetColor(element, name, color);
}

}  // namespace krv::chart_xml
