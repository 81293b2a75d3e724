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
    default: return false;
  }
}

bool convert(ParaStyle& style, int conversion) {
  switch (conversion) {
    case ConvertAlignLeft: style.alignment = Alignment::Left; return true;
    case ConvertAlignRight: style.alignment = Alignment::Right; return true;
    case ConvertAlignCenter: style.alignment = Alignment::Center; return true;
    case ConvertJustify: style.alignment = Alignment::Justify; return true;
    case ConvertIndentMore: style.leftIndent += indentStep; return true;
    case ConvertIndentLess: style.leftIndent = std::max(0, style.leftIndent - indentStep); return true;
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

int convertParaStyle(StyleSheet& sheet, int oldPara, int conversion) {
  ParaStyle style = sheet.paraStyle(oldPara);
  if (!convert(style, conversion)) return oldPara;
  style.standard = false;
  return sheet.findOrAddParaStyle(style);
}

}  // namespace krv::rt
