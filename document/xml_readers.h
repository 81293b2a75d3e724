#pragma once

// Readers that turn attribute texts of exercise XML into values. They never
// fail: an empty or malformed text gives the caller's default.

#include <QString>
#include <QStringList>

#include "platform/rtl/color.h"
#include "platform/xml/keyword.h"

namespace krv {

// Trimmed "yes", "true", "on" or "1" in any case give true; any other text false.
bool XmlStrToBool(const QString& text, bool defaultValue);
// The whole text as an integer ("12 " fails: the trimming only decides emptiness).
int XmlStrToInt(const QString& text, int defaultValue);
// A decimal number with a period, whatever the machine's locale.
double XmlStrToFloat(const QString& text, double defaultValue);
// An integer, optionally followed by "%".
int XmlStrToPercent(const QString& text, int defaultValue);
// An element or attribute name equal to `name` in any letter case.
bool SameXmlName(const QString& text, const char* name);
QString XmlStrDef(const QString& text, const QString& defaultValue);
// The position of `text` among `words` in any letter case; a text that names none of
// them gives the default and is kept as written in the element being read.
int XmlStrToWord(const QString& text, const QStringList& words, int defaultValue);
// A colour name ("clRed") or number ("$00FF0000", "255").
rtl::Color XmlStrToColor(const QString& text, rtl::Color defaultValue);

}  // namespace krv
