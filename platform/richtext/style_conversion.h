#pragma once

#include <QString>

#include "platform/richtext/style_sheet.h"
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
  ConvertGrowFont,   // to the next larger of fontSizeSteps
  ConvertShrinkFont,  // to the next smaller of fontSizeSteps
  ConvertFontFields,  // the fields of TextConversionParams::fields from its format
};

// Fields of a text style that ConvertFontFields sets.
enum FontField : unsigned {
  FontFieldName = 1u << 0,
  FontFieldSize = 1u << 1,
  FontFieldColor = 1u << 2,
  FontFieldBackColor = 1u << 3,
  FontFieldBold = 1u << 4,
  FontFieldItalic = 1u << 5,
  FontFieldUnderline = 1u << 6,
  FontFieldStrikeOut = 1u << 7,
  FontFieldOverline = 1u << 8,
  FontFieldAllCaps = 1u << 9,
  FontFieldVShift = 1u << 10,
  FontFieldCharSpacing = 1u << 11,
  FontFieldCharScale = 1u << 12,
};

// The sizes Grow Font and Shrink Font step through.
inline constexpr int fontSizeSteps[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Paragraph conversions.
enum ParaConversion : int {
  ConvertAlignLeft = 1,
  ConvertAlignRight,
  ConvertAlignCenter,
  ConvertJustify,
  ConvertIndentMore,  // left indent one step larger (not above ParaConversionParams::maxIndent)
  ConvertIndentLess,
  ConvertSingleSpacing,  // line spacing 100 percent
  ConvertOneAndHalfSpacing,
  ConvertDoubleSpacing,
  ConvertWordWrap,        // switches the paragraph's no-wrap flag
  ConvertParaBackColor,   // to ParaConversionParams::backColor
  ConvertParaFields,      // the fields of ParaConversionParams::fields from its format
};

// Groups of paragraph fields that ConvertParaFields sets.
enum ParaField : unsigned {
  ParaFieldAlignment = 1u << 0,
  ParaFieldIndents = 1u << 1,     // first, left and right indent
  ParaFieldSpacing = 1u << 2,     // space before and after, line spacing and its type
  ParaFieldTabs = 1u << 3,
  ParaFieldBorder = 1u << 4,
  ParaFieldBackground = 1u << 5,
  ParaFieldFlags = 1u << 6,       // no wrap, keep lines together, keep with next
};

inline constexpr int indentStep = 24;

struct TextConversionParams {
  bool switchOn = true;  // for the on/off attributes: set (true) or clear them
  QString fontName = QStringLiteral("Arial");
  int size = 10;
  rtl::Color color = rtl::clWindowText;
  rtl::Color backColor = rtl::clNone;
  TextFormat format;    // for ConvertFontFields
  unsigned fields = 0;  // FontField flags
};

struct ParaConversionParams {
  int maxIndent = 0;  // > 0: Increase Indent stops there
  rtl::Color backColor = rtl::clNone;
  ParaFormat format;    // for ConvertParaFields
  unsigned fields = 0;  // ParaField flags
};

// Whether `style` has the on/off attribute of `conversion` (false for the others).
bool hasTextAttribute(const TextStyle& style, int conversion);

// The style that `oldStyle` becomes: the first style of the sheet formatted like the
// converted copy, or the copy appended as a non-standard style keeping the old name.
// An unknown conversion keeps the old style.
int convertTextStyle(StyleSheet& sheet, int oldStyle, int conversion, const TextConversionParams& params);
int convertParaStyle(StyleSheet& sheet, int oldPara, int conversion, const ParaConversionParams& params = {});

}  // namespace krv::rt
