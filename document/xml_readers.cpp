/*
 * Converts attribute texts of exercise XML to flags, numbers, colours and keyword positions, and
 * compares names in any letter case. An empty text quietly gives the caller's default. A text that
 * is there but does not convert is also reported to UnreadPartsScope, together with the value used
 * in its place.
 */
#include "document/xml_readers.h"

#include <initializer_list>

#include "platform/rtl/ascii.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/trim.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

bool isAnyWord(QStringView text, std::initializer_list<const char*> words) {
  for (const char* word : words)
    if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

bool XmlStrToBool(const QString& text, bool defaultValue) {
  // The writers' own "1" and "0", without the word search.
  if (text.size() == 1 && (text[0] == u'1' || text[0] == u'0')) return text[0] == u'1';
  const QStringView trimmed = rtl::TrimmedView(text);
  if (trimmed.isEmpty()) return defaultValue;
  if (isAnyWord(trimmed, {"yes", "true", "on", "1"})) return true;
  // An unknown word such as "maybe" gives false even when the default is true, so 0 is reported as
  // the value used. Only a blank text gives the default.
  if (!isAnyWord(trimmed, {"no", "false", "off", "0"})) UnreadPartsScope::SettingDidNotRead(SettingKind::Flag, text, 0);
  return false;
}

int XmlStrToInt(const QString& text, int defaultValue) {
  // Blanks alone count as no value and are not reported.
  if (rtl::IsBlank(text)) return defaultValue;
  if (const std::optional<int> value = rtl::TryStrToInt(text)) return *value;
  UnreadPartsScope::SettingDidNotRead(SettingKind::Integer, text, defaultValue);
  return defaultValue;
}

double XmlStrToFloat(const QString& text, double defaultValue) {
  if (rtl::IsBlank(text)) return defaultValue;
  if (const std::optional<double> value = rtl::TryStrToFloat(text)) return *value;
  UnreadPartsScope::SettingDidNotRead(SettingKind::Float, text, defaultValue);
  return defaultValue;
}

int XmlStrToPercent(const QString& text, int defaultValue) {
  if (rtl::IsBlank(text)) return defaultValue;
  const qsizetype percent = text.lastIndexOf(u'%');
  // Only a "%" at the very end is cut off: "50%" is read as "50", while "5%0" goes to the
  // conversion whole and is reported if that fails.
  const QString number = percent >= 0 && percent == text.size() - 1 ? text.left(percent) : text;
  if (const std::optional<int> value = rtl::TryStrToInt(number)) return *value;
  UnreadPartsScope::SettingDidNotRead(SettingKind::Percent, text, defaultValue);
  return defaultValue;
}

QString XmlStrDef(const QString& text, const QString& defaultValue) {
  return text.isEmpty() ? defaultValue : text;
}

rtl::Color XmlStrToColor(const QString& text, rtl::Color defaultValue) {
  if (text.isEmpty()) return defaultValue;
  if (const std::optional<rtl::Color> color = rtl::TryStringToColor(text)) return *color;
  UnreadPartsScope::SettingDidNotRead(SettingKind::Color, text, defaultValue);
  return defaultValue;
}

int XmlStrToWord(const QString& text, const QStringList& words, int defaultValue) {
  // Asking with -1 tells an unknown word apart from one that names the default position itself.
  const int index = XmlStrToIndex(text, words, -1);
  if (index >= 0) return index;
  // The default's own word is passed along; value() gives an empty string when the default is no
  // position in the list, such as -1.
  if (!text.isEmpty())
    UnreadPartsScope::SettingDidNotRead(SettingKind::Keyword, text, defaultValue, words.value(defaultValue));
  return defaultValue;
}

bool SameXmlName(const QString& text, const char* name) {
  // Tags are ASCII: compared here, without Qt's case tables, until a character is not.
  qsizetype i = 0;
  for (; name[i]; ++i) {
    // The text ended first: "win" against "window" stops here at position 3.
    if (i == text.size()) return false;
    const char16_t c = text[i].unicode();
    const auto b = static_cast<unsigned char>(name[i]);
    if (c >= 0x80 || b >= 0x80) return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    if (rtl::AsciiLower(c) != rtl::AsciiLower(char16_t(b))) return false;
  }
  // The name has ended, so the text must end too: "windows" against "window" leaves the loop at 6
  // with a size of 7 and gives false.
  return i == text.size();
}

}  // namespace krv
