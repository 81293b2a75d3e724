#pragma once

#include <QString>

#include "platform/rtl/color.h"

namespace krv::rt {

struct StyleSheet;
struct TextStyle;

// The text-style conversions an editor applies to a selection (its user data).
enum TextConversion : int {
  ConvertBold = 1,
  ConvertItalic,
  ConvertUnderline,
  ConvertStrikeOut,
  ConvertOverline,
  ConvertAllCaps,
  ConvertFontName,   // to TextConversionParams::fontName
  ConvertFontSize,   // to TextConversionParams::size
  ConvertGrow,       // one point larger
  ConvertShrink,     // one point smaller, not below 1
  ConvertColor,      // to TextConversionParams::color
  ConvertBackColor,  // to TextConversionParams::backColor
};

// Paragraph conversions.
enum ParaConversion : int {
  ConvertAlignLeft = 1,
  ConvertAlignRight,
  ConvertAlignCenter,
  ConvertJustify,
  ConvertIndentMore,  // left indent one step larger
  ConvertIndentLess,
};

inline constexpr int indentStep = 24;

struct TextConversionParams {
  bool switchOn = true;  // for the on/off attributes: set (true) or clear them
  QString fontName = QStringLiteral("Arial");
  int size = 10;
  rtl::Color color = rtl::clWindowText;
  rtl::Color backColor = rtl::clNone;
};

// Whether `style` has the on/off attribute of `conversion` (false for the others).
bool hasTextAttribute(const TextStyle& style, int conversion);

// The style that `oldStyle` becomes: the first style of the sheet formatted like the
// converted copy, or the copy appended as a non-standard style keeping the old name.
// An unknown conversion keeps the old style.
int convertTextStyle(StyleSheet& sheet, int oldStyle, int conversion, const TextConversionParams& params);
int convertParaStyle(StyleSheet& sheet, int oldPara, int conversion);

}  // namespace krv::rt
