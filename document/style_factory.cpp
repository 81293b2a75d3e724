/*
 * Builds the default style sheet from one font and one size given at construction.
 * CreateStyleSheet makes a new sheet on each call and returns it by value. Small helpers fill in a
 * style's name and, for text, its font and size; the rest is set in place before the style is
 * pushed. The order of the text styles matters, because NormalizeStyleNames takes numbers 0 and 1
 * as the bases of author styles.
 */
#include "document/style_factory.h"

#include "platform/rtl/float_format.h"

namespace krv {

namespace {

constexpr rtl::Color kGrey = rtl::RGB(128, 128, 128);

rt::TextStyle textStyle(const QString& name, const QString& font, int size) {
  rt::TextStyle style;
  style.name = name;
  style.fontName = font;
  style.size = size;
  return style;
}

rt::ParaStyle paraStyle(const QString& name) {
  rt::ParaStyle style;
  style.name = name;
  return style;
}

// The base size scaled and rounded with halves to even.
int scaledSize(int size, double factor) { return static_cast<int>(rtl::RoundHalfEven(size * factor)); }

}  // namespace

TKRVFactory::TKRVFactory(QString baseFont, int baseSize) : baseFont_(std::move(baseFont)), baseSize_(baseSize) {}

// Built once, on the first call, from the default arguments: Times New Roman at size 11.
const TKRVFactory& TKRVFactory::Instance() {
  static const TKRVFactory factory;
  return factory;
}

rt::StyleSheet TKRVFactory::CreateStyleSheet() const {
  rt::StyleSheet sheet;
  // Every exercise starts from this sheet: its nine text and three paragraph styles
  // are given their room at once.
  sheet.textStyles.reserve(9);
  sheet.paraStyles.reserve(3);
  // Shared by both script styles. With base size 11, 11 * 0.75 = 8.25 gives 8; with 14, 10.5 is a
  // half and goes to the even 10.
  const int scriptSize = scaledSize(baseSize_, 0.75);

  sheet.textStyles.push_back(textStyle(QStringLiteral("Normal"), baseFont_, baseSize_));
  // Must stay second, since author styles in this font take number 1 as their base. At base size
  // 11, 8.8 gives 9.
  sheet.textStyles.push_back(
      textStyle(QStringLiteral("Monospaced"), QStringLiteral("Courier New"), scaledSize(baseSize_, 0.8)));

  rt::TextStyle superscript = textStyle(QStringLiteral("Superscript"), baseFont_, scriptSize);
  superscript.vShift = 50;
  sheet.textStyles.push_back(superscript);

  rt::TextStyle subscript = textStyle(QStringLiteral("Subscript"), baseFont_, scriptSize);
  subscript.vShift = -33;
  sheet.textStyles.push_back(subscript);

  // The size is that of a new style, so it does not follow the factory's base size.
  rt::TextStyle symbol = textStyle(QStringLiteral("Symbol"), QStringLiteral("Symbol"), rt::TextStyle{}.size);
  symbol.charset = rt::SYMBOL_CHARSET;
  symbol.protection = rt::ProtectStyle;
  sheet.textStyles.push_back(symbol);

  // Font and size are fixed, whatever base the factory was given.
  rt::TextStyle hintHeader = textStyle(QStringLiteral("HintHeader"), QStringLiteral("Verdana"), 8);
  hintHeader.italic = true;
  hintHeader.color = kGrey;
  sheet.textStyles.push_back(hintHeader);

  rt::TextStyle instructions = textStyle(QStringLiteral("Instructions"), baseFont_, baseSize_);
  instructions.color = kGrey;
  sheet.textStyles.push_back(instructions);

  rt::TextStyle hyperlink = textStyle(QStringLiteral("_Hyperlink"), baseFont_, baseSize_);
  hyperlink.underline = true;
  hyperlink.color = rtl::clNavy;
  hyperlink.hoverColor = rtl::clBlue;
  hyperlink.jump = true;
  hyperlink.jumpCursor = Qt::PointingHandCursor;
  sheet.textStyles.push_back(hyperlink);

  rt::TextStyle bold = textStyle(QStringLiteral("Bold"), baseFont_, baseSize_);
  bold.bold = true;
  sheet.textStyles.push_back(bold);

  sheet.paraStyles.push_back(paraStyle(QStringLiteral("Normal")));

  rt::ParaStyle paraHintHeader = paraStyle(QStringLiteral("HintHeader"));
  paraHintHeader.alignment = rt::Alignment::Right;
  paraHintHeader.spaceAfter = 6;
  paraHintHeader.border.color = kGrey;
  paraHintHeader.border.style = rt::BorderStyle::Single;
  // With only the bottom side visible, the border is a single grey line beneath the paragraph.
  paraHintHeader.border.leftVisible = false;
  paraHintHeader.border.topVisible = false;
  paraHintHeader.border.rightVisible = false;
  paraHintHeader.border.bottomVisible = true;
  sheet.paraStyles.push_back(paraHintHeader);

  rt::ParaStyle center = paraStyle(QStringLiteral("Center"));
  center.alignment = rt::Alignment::Center;
  sheet.paraStyles.push_back(center);

  sheet.inactiveSelColor = rtl::clNone;
  sheet.inactiveSelTextColor = rtl::clNone;
  return sheet;
}

}  // namespace krv
