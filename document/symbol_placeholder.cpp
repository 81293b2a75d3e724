/*
 * Measures, paints and writes a symbol item from its markup. Measuring and painting take their
 * font from the same helper, so with the same styles and resolution the painted text matches the
 * measured size.
 */
#include "document/symbol_placeholder.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"
#include "platform/rtl/color.h"

namespace krv {

namespace {

QFont styleFont(const rt::StyleSheet* styles, int textStyleNo, int ppi) {
  QFont font;
  if (styles && textStyleNo >= 0 && textStyleNo < static_cast<int>(styles->textStyles.size())) {
    const rt::TextStyle& style = styles->textStyles[static_cast<size_t>(textStyleNo)];
    font.setFamily(style.fontName);
    // Turns points into pixels at 72 points to the inch, rounding down: size 11 at 96 ppi gives
    // 1056 / 72 = 14. Qt needs a pixel size above zero, hence the lower bound.
    font.setPixelSize(std::max(1, style.size * ppi / 72));
    font.setBold(style.bold);
    font.setItalic(style.italic);
  } else {
    // With no sheet, or a style number outside it, the text takes the default font at 10 points.
    font.setPixelSize(std::max(1, 10 * ppi / 72));
  }
  return font;
}

}  // namespace

rt::ItemMetrics TKRVSymbolPlaceholder::measure(const rt::MeasureContext& context) {
  const QFontMetrics metrics(styleFont(context.styles, textStyleNo_, context.ppi));
  return {metrics.horizontalAdvance(markup_), metrics.ascent(), metrics.descent()};
}

void TKRVSymbolPlaceholder::paint(QPainter& painter, const QRect& box, const rt::PaintContext& context) {
  const QFont font = styleFont(context.styles, textStyleNo_, context.ppi);
  painter.save();
  painter.setFont(font);
  // drawText expects the baseline, so the ascent is added to the top of the box.
  painter.drawText(box.left(), box.top() + QFontMetrics(font).ascent(), markup_);
  painter.restore();
}

void TKRVSymbolPlaceholder::writeXml(rt::RvxmlWriter& writer) const {
  WriteSymbolElement(writer, *this, markup_, textStyleNo_);
}

void WriteSymbolElement(rt::RvxmlWriter& writer, const rt::Item& item, const QString& markup, int textStyleNo) {
  rt::XmlAttributes attributes;
  writer.addTextStyle(attributes, textStyleNo);
  writer.addParagraph(attributes, item);
  writer.writeElement(QStringLiteral("krvsym"), attributes, markup);
}

}  // namespace krv
