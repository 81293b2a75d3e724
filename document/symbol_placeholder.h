#pragma once

#include "platform/richtext/inline_item.h"

namespace krv {

// A symbol item ("&alpha;") as the document holds it until the formula layer draws
// symbols: it keeps its markup and text style, shows the markup as text in that
// style and writes itself back as "krvsym".
class TKRVSymbolPlaceholder : public rt::InlineItem {
 public:
  TKRVSymbolPlaceholder(QString markup, int textStyleNo) : markup_(std::move(markup)), textStyleNo_(textStyleNo) {}

  const QString& Markup() const { return markup_; }

  rt::ItemMetrics measure(const rt::MeasureContext& context) override;
  void paint(QPainter& painter, const QRect& box, const rt::PaintContext& context) override;
  void writeXml(rt::RvxmlWriter& writer) const override;
  int textStyleNo() const override { return textStyleNo_; }
  void setTextStyleNo(int no) override { textStyleNo_ = no; }
  QString plainText() const override { return markup_; }

 private:
  QString markup_;
  int textStyleNo_ = 0;
};

// The element every symbol item is written as.
void WriteSymbolElement(rt::RvxmlWriter& writer, const rt::Item& item, const QString& markup, int textStyleNo);

}  // namespace krv
