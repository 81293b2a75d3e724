#include "platform/richtext/style_conversion.h"

#include <algorithm>

#include "platform/richtext/style_sheet.h"

namespace krv::rt {

namespace {

bool* attributeOf(TextStyle& style, int conversion) {
  switch (conversion) {
    case ConvertBold: return &style.bold;
    case ConvertItalic: return &style.italic;
    case ConvertUnderline: return &style.underline;
    case ConvertStrikeOut: return &style.strikeOut;
    case ConvertOverline: return &style.overline;
    case ConvertAllCaps: return &style.allCaps;
    default: return nullptr;
  }
}

int nextFontSize(int size, bool grow) {
  if (grow) {
    for (int step : fontSizeSteps) {
      if (step > size) return step;
    }
    return size;
  }
  int smaller = size;
  for (int step : fontSizeSteps) {
    if (step < size) smaller = step;
  }
  return smaller;
}

void setFontFields(TextStyle& style, const TextFormat& format, unsigned fields) {
  if (fields & FontFieldName) style.fontName = format.fontName;
  if (fields & FontFieldSize) style.size = std::max(1, format.size);
  if (fields & FontFieldColor) style.color = format.color;
  if (fields & FontFieldBackColor) style.backColor = format.backColor;
  if (fields & FontFieldBold) style.bold = format.bold;
  if (fields & FontFieldItalic) style.italic = format.italic;
  if (fields & FontFieldUnderline) style.underline = format.underline;
  if (fields & FontFieldStrikeOut) style.strikeOut = format.strikeOut;
  if (fields & FontFieldOverline) style.overline = format.overline;
  if (fields & FontFieldAllCaps) style.allCaps = format.allCaps;
  if (fields & FontFieldVShift) style.vShift = format.vShift;
  if (fields & FontFieldCharSpacing) style.charSpacing = format.charSpacing;
  if (fields & FontFieldCharScale) style.charScale = format.charScale;
}

void setParaFields(ParaStyle& style, const ParaFormat& format, unsigned fields) {
  if (fields & ParaFieldAlignment) style.alignment = format.alignment;
  if (fields & ParaFieldIndents) {
    style.firstIndent = format.firstIndent;
    style.leftIndent = format.leftIndent;
    style.rightIndent = format.rightIndent;
  }
  if (fields & ParaFieldSpacing) {
    style.spaceBefore = format.spaceBefore;
    style.spaceAfter = format.spaceAfter;
    style.lineSpacing = format.lineSpacing;
    style.lineSpacingType = format.lineSpacingType;
  }
  if (fields & ParaFieldTabs) style.tabs = format.tabs;
  if (fields & ParaFieldBorder) style.border = format.border;
  if (fields & ParaFieldBackground) style.background = format.background;
  if (fields & ParaFieldFlags) {
    style.noWrap = format.noWrap;
    style.keepLinesTogether = format.keepLinesTogether;
    style.keepWithNext = format.keepWithNext;
  }
}

// False when the conversion is unknown.
bool convert(TextStyle& style, int conversion, const TextConversionParams& params) {
  if (bool* attribute = attributeOf(style, conversion)) {
    *attribute = params.switchOn;
    return true;
  }
  switch (conversion) {
    case ConvertFontName: style.fontName = params.fontName; return true;
    case ConvertFontSize: style.size = std::max(1, params.size); return true;
    case ConvertGrow: style.size += 1; return true;
    case ConvertShrink: style.size = std::max(1, style.size - 1); return true;
    case ConvertColor: style.color = params.color; return true;
    case ConvertBackColor: style.backColor = params.backColor; return true;
    case ConvertGrowFont: style.size = nextFontSize(style.size, true); return true;
    case ConvertShrinkFont: style.size = nextFontSize(style.size, false); return true;
    case ConvertFontFields: setFontFields(style, params.format, params.fields); return true;
    default: return false;
  }
}

bool convert(ParaStyle& style, int conversion, const ParaConversionParams& params) {
  switch (conversion) {
    case ConvertAlignLeft: style.alignment = Alignment::Left; return true;
    case ConvertAlignRight: style.alignment = Alignment::Right; return true;
    case ConvertAlignCenter: style.alignment = Alignment::Center; return true;
    case ConvertJustify: style.alignment = Alignment::Justify; return true;
    case ConvertIndentMore:
      style.leftIndent += indentStep;
      if (params.maxIndent > 0) style.leftIndent = std::min(style.leftIndent, std::max(params.maxIndent, 0));
      return true;
    case ConvertIndentLess: style.leftIndent = std::max(0, style.leftIndent - indentStep); return true;
    case ConvertSingleSpacing:
    case ConvertOneAndHalfSpacing:
    case ConvertDoubleSpacing:
      style.lineSpacingType = LineSpacingType::Percent;
      style.lineSpacing = conversion == ConvertSingleSpacing ? 100 : conversion == ConvertDoubleSpacing ? 200 : 150;
      return true;
    case ConvertWordWrap: style.noWrap = !style.noWrap; return true;
    case ConvertParaBackColor: style.background.color = params.backColor; return true;
    case ConvertParaFields: setParaFields(style, params.format, params.fields); return true;
    default: return false;
  }
}

}  // namespace

bool hasTextAttribute(const TextStyle& style, int conversion) {
  TextStyle copy = style;
  const bool* attribute = attributeOf(copy, conversion);
  return attribute && *attribute;
}

int convertTextStyle(StyleSheet& sheet, int oldStyle, int conversion, const TextConversionParams& params) {
  TextStyle style = sheet.textStyle(oldStyle);
  if (!convert(style, conversion, params)) return oldStyle;
  style.standard = false;
  return sheet.findOrAddTextStyle(style);
}

int convertParaStyle(StyleSheet& sheet, int oldPara, int conversion, const ParaConversionParams& params) {
  ParaStyle style = sheet.paraStyle(oldPara);
  if (!convert(style, conversion, params)) return oldPara;
  style.standard = false;
  return sheet.findOrAddParaStyle(style);
}

}  // namespace krv::rt
