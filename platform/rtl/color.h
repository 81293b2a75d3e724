#pragma once

#include <QColor>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace krv::rtl {

// A colour as exercise files store it: $00BBGGRR (red in the low byte), or a
// system colour ($FF0000nn, nn the system colour index), or one of the two
// markers clNone and clDefault.
using Color = std::int32_t;

constexpr Color RGB(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(Color c) { return c & 0xFF; }
constexpr int GetGValue(Color c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(Color c) { return (c >> 16) & 0xFF; }

constexpr Color clSystemColor = static_cast<Color>(0xFF000000u);
constexpr Color systemColor(int index) { return clSystemColor | index; }
constexpr bool isSystemColor(Color c) { return (static_cast<std::uint32_t>(c) & 0xFF000000u) == 0xFF000000u; }

constexpr Color clBlack = RGB(0, 0, 0);
constexpr Color clMaroon = RGB(128, 0, 0);
constexpr Color clGreen = RGB(0, 128, 0);
constexpr Color clOlive = RGB(128, 128, 0);
constexpr Color clNavy = RGB(0, 0, 128);
constexpr Color clPurple = RGB(128, 0, 128);
constexpr Color clTeal = RGB(0, 128, 128);
constexpr Color clGray = RGB(128, 128, 128);
constexpr Color clSilver = RGB(192, 192, 192);
constexpr Color clRed = RGB(255, 0, 0);
constexpr Color clLime = RGB(0, 255, 0);
constexpr Color clYellow = RGB(255, 255, 0);
constexpr Color clBlue = RGB(0, 0, 255);
constexpr Color clFuchsia = RGB(255, 0, 255);
constexpr Color clAqua = RGB(0, 255, 255);
constexpr Color clWhite = RGB(255, 255, 255);
constexpr Color clMoneyGreen = RGB(192, 220, 192);
constexpr Color clSkyBlue = RGB(166, 202, 240);
constexpr Color clCream = RGB(255, 251, 240);
constexpr Color clMedGray = RGB(160, 160, 164);
constexpr Color clNone = 0x1FFFFFFF;
constexpr Color clDefault = 0x20000000;

constexpr Color clScrollBar = systemColor(0);
constexpr Color clBackground = systemColor(1);
constexpr Color clActiveCaption = systemColor(2);
constexpr Color clInactiveCaption = systemColor(3);
constexpr Color clMenu = systemColor(4);
constexpr Color clWindow = systemColor(5);
constexpr Color clWindowFrame = systemColor(6);
constexpr Color clMenuText = systemColor(7);
constexpr Color clWindowText = systemColor(8);
constexpr Color clCaptionText = systemColor(9);
constexpr Color clActiveBorder = systemColor(10);
constexpr Color clInactiveBorder = systemColor(11);
constexpr Color clAppWorkSpace = systemColor(12);
constexpr Color clHighlight = systemColor(13);
constexpr Color clHighlightText = systemColor(14);
constexpr Color clBtnFace = systemColor(15);
constexpr Color clBtnShadow = systemColor(16);
constexpr Color clGrayText = systemColor(17);
constexpr Color clBtnText = systemColor(18);
constexpr Color clInactiveCaptionText = systemColor(19);
constexpr Color clBtnHighlight = systemColor(20);
constexpr Color cl3DDkShadow = systemColor(21);
constexpr Color cl3DLight = systemColor(22);
constexpr Color clInfoText = systemColor(23);
constexpr Color clInfoBk = systemColor(24);
constexpr Color clHotLight = systemColor(26);
constexpr Color clGradientActiveCaption = systemColor(27);
constexpr Color clGradientInactiveCaption = systemColor(28);
constexpr Color clMenuHighlight = systemColor(29);
constexpr Color clMenuBar = systemColor(30);

// "clRed" and the other colour constant names, compared in any letter case.
std::optional<Color> IdentToColor(QStringView ident);
// The constant name of a colour, when it has one.
std::optional<QString> ColorToIdent(Color color);

// The constant name when there is one, else "$" and eight upper-case hex digits.
QString ColorToString(Color color);
// Red, green and blue as six upper-case hex digits, "RRGGBB".
QString ColorToHexRGB(Color color);
// A constant name, else a whole number ("$" or "0x" for hexadecimal, up to
// $FFFFFFFF; decimal within the 32-bit range).
std::optional<Color> TryStringToColor(const QString& text);
// As TryStringToColor; throws KrvError "'<text>' is not a valid integer value".
Color StringToColor(const QString& text);

// The $00BBGGRR value of a colour: system colours take the fixed values of a
// standard desktop scheme; other colours come back unchanged.
Color ColorToRGB(Color color);
// For painting: clNone is transparent, clDefault an invalid QColor.
QColor toQColor(Color color);

}  // namespace krv::rtl
