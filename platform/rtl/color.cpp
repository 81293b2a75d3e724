/*
 * Converts colours between names, number texts, plain RGB values and QColor. One name table serves
 * both directions, and text that is no name is read as a number. System colours hold an index
 * instead of red, green and blue; ColorToRGB() looks them up in a fixed scheme, and toQColor()
 * goes through it.
 */
#include "platform/rtl/color.h"

#include <array>
#include <climits>

#include "platform/errors.h"
#include "platform/rtl/convert.h"

namespace krv::rtl {

namespace {

struct ColorName {
  Color color;
  const char* name;
};

// Both lookups walk this from the top and take the first match, so the order would decide between
// entries of equal value.
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// Values of the system colours by index, from a standard light desktop scheme.
constexpr std::array<Color, 31> kSystemColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // desktop background
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(0, 0, 0),        // (unused index)
    RGB(0, 102, 204),    // hot-tracked item
    RGB(185, 209, 234),  // gradient of the active caption
    RGB(215, 228, 242),  // gradient of the inactive caption
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // menu bar
};

// Looks only at the prefix, after blanks and one optional sign: "$1F", "-$1F" and "0x1F" count as
// hexadecimal. Whether the rest is a number is checked by the caller beforehand.
bool isHexText(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  if (i < text.size() && text[i] == u'$') return true;
  return i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X');
}

}  // namespace

// The name must be complete, in any letter case: "CLRED" is found, "red" is not.
std::optional<Color> IdentToColor(QStringView ident) {
  for (const ColorName& entry : kColorNames)
    if (ident.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) return entry.color;
  return std::nullopt;
}

std::optional<QString> ColorToIdent(Color color) {
  for (const ColorName& entry : kColorNames)
    if (entry.color == color) return QString::fromLatin1(entry.name);
  return std::nullopt;
}

QString ColorToString(Color color) {
  if (std::optional<QString> ident = ColorToIdent(color)) return *ident;
  // Nameless colours become eight upper-case digits of the 32-bit pattern, 0xABCD giving
  // "$0000ABCD", a form TryStringToColor() treats as hexadecimal.
  return QStringLiteral("$%1").arg(static_cast<std::uint32_t>(color), 8, 16, QChar(u'0')).toUpper();
}

// Splits the value as it stands: a system colour is not looked up here, so resolve it with
// ColorToRGB() first.
QString ColorToHexRGB(Color color) {
  return QStringLiteral("%1%2%3")
      .arg(GetRValue(color), 2, 16, QChar(u'0'))
      .arg(GetGValue(color), 2, 16, QChar(u'0'))
      .arg(GetBValue(color), 2, 16, QChar(u'0'))
      .toUpper();
}

std::optional<Color> TryStringToColor(const QString& text) {
  if (std::optional<Color> named = IdentToColor(text)) return named;
  const std::optional<long long> value = TryStrToInt64(text);
  if (!value) return std::nullopt;
  // Hexadecimal texts cover the whole 32-bit pattern ($FF00000F is a system colour).
  if (isHexText(text)) {
    // $FF00000F is 4278190095, above INT_MAX, yet accepted here; the casts below keep its bits and
    // make it a negative Color.
    if (*value < INT_MIN || *value > static_cast<long long>(UINT32_MAX)) return std::nullopt;
    return static_cast<Color>(static_cast<std::uint32_t>(*value));
  }
  // Decimal texts must fit a signed int, so the same system colour is written -16777201 and
  // 4278190095 is refused.
  if (*value < INT_MIN || *value > INT_MAX) return std::nullopt;
  return static_cast<Color>(*value);
}

// Throws where TryStringToColor() gives none, with the same message for malformed and out-of-range
// texts.
Color StringToColor(const QString& text) {
  const std::optional<Color> color = TryStringToColor(text);
  if (!color) throw KrvError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return *color;
}

Color ColorToRGB(Color color) {
  if (!isSystemColor(color)) return color;
  // The low byte is the position in kSystemColors: $FF00000F gives 15, the button face. An index
  // past the end gives black.
  const int index = color & 0xFF;
  return index < static_cast<int>(kSystemColors.size()) ? kSystemColors[index] : clBlack;
}

QColor toQColor(Color color) {
  // These two are tested before the lookup because they stand for no RGB value: clNone becomes
  // fully transparent, clDefault an invalid QColor, which callers can tell apart with isValid().
  if (color == clNone) return QColor(Qt::transparent);
  if (color == clDefault) return QColor();
  const Color rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

}  // namespace krv::rtl
