/*
 * Lets formulas and widgets stand in rich text as inline items that take their font and colour
 * from the document's numbered text styles. Both item classes keep a copy of the text format they
 * last applied and compare it with the current style on measuring, so a style edited under the
 * same number is picked up without a notification. The symbol item builds its formula from the
 * markup at first need, and its measuring and painting go through EnsureStyle first. The factories
 * at the end hand the item classes to the shared markup services.
 */
#include "equation/rv_items.h"

#include <QPainter>
#include <QWidget>

#include "document/borrowed_services.h"
#include "equation/formula_document.h"
#include "equation/formula_label.h"
#include "equation/input_box.h"
#include "platform/canvas/canvas.h"
#include "platform/exception_message.h"
#include "platform/richtext/layout_painter.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/rtl/color.h"

namespace krv {

CanvasFont StyleCanvasFont(const rt::TextStyle& style, int ppi) {
  CanvasFont font;
  font.spec = FontSpec{style.fontName, style.size, style.bold, style.italic, style.underline, style.strikeOut};
  font.color = static_cast<quint32>(rtl::ColorToRGB(style.color));
  font.pixelsPerInch = ppi;
  return font;
}

// Style 0 supplies the font; without a style sheet the caller gets a default-constructed
// CanvasFont.
CanvasFont FirstStyleCanvasFont(const std::shared_ptr<rt::StyleSheet>& styles) {
  if (!styles) return {};
  return StyleCanvasFont(styles->textStyle(0), rt::screenPpi);
}

void ApplyStyleToControl(QWidget& control, const rt::TextStyle& style) {
  QFont font = control.font();
  font.setFamily(mapFontFace(style.fontName));
  // QFont accepts only point sizes above 0, so a style size of 0 becomes 1 here.
  font.setPointSize(std::max(1, style.size));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  font.setStrikeOut(style.strikeOut);
  control.setFont(font);
  QPalette palette = control.palette();
  palette.setColor(QPalette::WindowText, rtl::toQColor(style.color));
  control.setPalette(palette);
  ApplyFormulaFont(control, StyleCanvasFont(style, rt::screenPpi));
}

// Widgets of other kinds pass through unchanged. An auto-sized label is resized after it has the
// new font, because its content size depends on that font.
void ApplyFormulaFont(QWidget& control, const CanvasFont& font) {
  if (auto* hosted = dynamic_cast<TQXEqHostedFormula*>(&control)) {
    hosted->SetFormulaFont(font);
  } else if (auto* label = dynamic_cast<TQXEqLabel*>(&control)) {
    label->SetFormulaFont(font);
    if (label->AutoSize()) label->resize(label->ContentSize());
  }
}

// ---- control item ----------------------------------------------------------------

TKRVRVControlItemInfo::TKRVRVControlItemInfo(QWidget* control, int textStyleNo) : rt::ControlItem(control) {
  rt::ControlItem::setTextStyleNo(textStyleNo);
}

// Dropping applied_ makes the next measure restyle the widget.
void TKRVRVControlItemInfo::setTextStyleNo(int no) {
  if (no == textStyleNo()) return;
  rt::ControlItem::setTextStyleNo(no);
  applied_.reset();
}

void TKRVRVControlItemInfo::ApplyTextStyle(const rt::StyleSheet& styles) {
  QWidget* control = widget();
  if (!control) return;
  const rt::TextStyle& style = styles.textStyle(textStyleNo());
  ApplyStyleToControl(*control, style);
  applied_ = static_cast<const rt::TextFormat&>(style);
  appliedTo_ = control;
}

// Restyling comes before the base class measures, since a new font can resize the widget. The
// widget pointer is compared too, so a replaced widget is styled even if the format is unchanged.
// When printing, the widget keeps the style it has.
rt::ItemMetrics TKRVRVControlItemInfo::measure(const rt::MeasureContext& context) {
  QWidget* control = widget();
  if (control && context.styles && !context.printing &&
      (appliedTo_ != control || !applied_ ||
       *applied_ != static_cast<const rt::TextFormat&>(context.styles->textStyle(textStyleNo())))) {
    ApplyTextStyle(*context.styles);
  }
  return rt::ControlItem::measure(context);
}

// ---- symbol item -----------------------------------------------------------------

TKRVRVSymbolItemInfo::TKRVRVSymbolItemInfo(QString markup, int textStyleNo)
    : markup_(std::move(markup)), textStyleNo_(textStyleNo) {}

TKRVRVSymbolItemInfo::~TKRVRVSymbolItemInfo() = default;

void TKRVRVSymbolItemInfo::SetMarkup(const QString& markup) {
  if (markup == markup_) return;
  markup_ = markup;
  document_.reset();
  applied_.reset();
}

void TKRVRVSymbolItemInfo::setTextStyleNo(int no) {
  if (no == textStyleNo_) return;
  textStyleNo_ = no;
  applied_.reset();
}

// A negative number from the remap becomes style 0. If that style has another format, the
// comparison in EnsureStyle notices it.
void TKRVRVSymbolItemInfo::remapTextStyles(const rt::StyleRemap& remap) {
  // The same style under its new number: nothing to apply again.
  textStyleNo_ = std::max(0, remap.newTextNo(textStyleNo_));
}

// Markup that fails to parse is replaced by an error text in the document only; markup_ stays as
// it was, so writeXml still saves the original.
TQXEqDocument& TKRVRVSymbolItemInfo::EnsureDocument() {
  if (document_) return *document_;
  document_ = std::make_unique<TQXEqDocument>();
  document_->SetInterpretFunctions(true);
  error_.clear();
  try {
    document_->SetMarkup(markup_);
  } catch (const std::exception& error) {
    error_ = ExceptionMessage(error);
    document_->SetMarkup(QStringLiteral("!!ERROR"));
  } catch (...) {
    document_->SetMarkup(QStringLiteral("!!ERROR"));
  }
  return *document_;
}

void TKRVRVSymbolItemInfo::ApplyTextStyle(const rt::StyleSheet& styles, int ppi) {
  TQXEqDocument& document = EnsureDocument();
  const rt::TextStyle& style = styles.textStyle(textStyleNo_);
  document.SetFont(StyleCanvasFont(style, ppi));
  descent_ = document.Descent();
  height_ = document.Height();
  width_ = document.Width();
  applied_ = static_cast<const rt::TextFormat&>(style);
  appliedPpi_ = ppi;
}

// The resolution counts as well as the format: going from 96 to 600 ppi measures the formula
// again. Without styles the document is built, but the stored sizes stay as they are.
void TKRVRVSymbolItemInfo::EnsureStyle(const rt::StyleSheet* styles, int ppi) {
  if (!styles) {
    EnsureDocument();
    return;
  }
  if (!document_ || !applied_ || appliedPpi_ != ppi ||
      *applied_ != static_cast<const rt::TextFormat&>(styles->textStyle(textStyleNo_))) {
    ApplyTextStyle(*styles, ppi);
  }
}

rt::ItemMetrics TKRVRVSymbolItemInfo::measure(const rt::MeasureContext& context) {
  EnsureStyle(context.styles, context.ppi);
  // A formula 20 high with a descent of 5 reports 15 and 5.
  return {width_, height_ - descent_, descent_};
}

void TKRVRVSymbolItemInfo::paint(QPainter& painter, const QRect& box, const rt::PaintContext& context) {
  EnsureStyle(context.styles, context.ppi);
  if (!document_) return;
  painter.save();
  Canvas canvas(painter);
  CanvasOriginShift shift(canvas, box.left(), box.top());
  canvas.setBrush(CanvasBrush{0, CanvasBrush::Clear});
  std::optional<CanvasFont> ownFont;
  // Selection changes only the font's colour, so the measured sizes still hold.
  if (context.selected && context.styles) {
    ownFont = document_->GetFont();
    painter.fillRect(QRect(box.left(), box.top(), width_, height_), rt::paintColor(context.styles->selColor));
    CanvasFont selectedFont = *ownFont;
    selectedFont.color = static_cast<quint32>(rtl::ColorToRGB(context.styles->selTextColor));
    document_->SetFont(selectedFont);
  }
  // The pen is set after the font swap, so it takes the selection colour too.
  canvas.setPen(CanvasPen{document_->GetFont().color});
  try {
    document_->Draw(canvas);
  } catch (...) {
    // The own font must return even when drawing fails: applied_ still matches the style, so
    // EnsureStyle would not remove the selection colour later.
    if (ownFont) document_->SetFont(*ownFont);
    painter.restore();
    throw;
  }
  if (ownFont) document_->SetFont(*ownFont);
  painter.restore();
}

void TKRVRVSymbolItemInfo::writeXml(rt::RvxmlWriter& writer) const {
  rt::XmlAttributes attributes;
  writer.addTextStyle(attributes, textStyleNo_);
  writer.addParagraph(attributes, *this);
  writer.writeElement(QStringLiteral("krvsym"), attributes, markup_);
}

void registerRichTextItems() {
  BorrowedServices::Markup& markup = borrowedServices().markup;
  markup.symbolItem = [](const QString& text, int textStyleNo) -> std::unique_ptr<rt::InlineItem> {
    return std::make_unique<TKRVRVSymbolItemInfo>(text, textStyleNo);
  };
  markup.controlItem = []() -> std::unique_ptr<rt::ControlItem> { return std::make_unique<TKRVRVControlItemInfo>(); };
}

}  // namespace krv
