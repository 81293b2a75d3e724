#pragma once

#include <QPointer>
#include <memory>
#include <optional>

#include "platform/canvas/canvas_style.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/style_sheet.h"

namespace krv {

class TQXEqDocument;

// The formula font of a text style at a resolution: face, point size, style flags
// and colour.
CanvasFont StyleCanvasFont(const rt::TextStyle& style, int ppi);
// The screen formula font of a sheet's first text style, the exercise's normal text
// (the sheet's default style when it has none); the default font without a sheet.
CanvasFont FirstStyleCanvasFont(const std::shared_ptr<rt::StyleSheet>& styles);
// Gives a control the font and colour of a text style; formula controls take it as
// their formula font (an auto-sized label takes its new size at once).
void ApplyStyleToControl(QWidget& control, const rt::TextStyle& style);
// Gives a formula control (a hosted formula or a formula label) its formula font;
// other controls are left alone.
void ApplyFormulaFont(QWidget& control, const CanvasFont& font);

// A live control in the text whose font follows a text style of the sheet: the style
// is applied when the item meets its sheet, when its style number changes and when
// the style's format or the control changed since the last layout. Its baseline sits
// on the text line by the control's descent.
class TKRVRVControlItemInfo : public rt::ControlItem {
 public:
  explicit TKRVRVControlItemInfo(QWidget* control = nullptr, int textStyleNo = 0);

  int TextStyleNo() const { return textStyleNo(); }
  void setTextStyleNo(int no) override;
  // The control takes the font of text style TextStyleNo of `styles`.
  void ApplyTextStyle(const rt::StyleSheet& styles);

  void attached(const rt::StyleSheet& styles) override { ApplyTextStyle(styles); }
  rt::ItemMetrics measure(const rt::MeasureContext& context) override;

 private:
  std::optional<rt::TextFormat> applied_;
  QPointer<QWidget> appliedTo_;
};

// A formula drawn in the text by its own formula document, in the font of its text
// style, at the resolution of the device it is measured for. Markup that does not
// parse shows "!!ERROR", with the reason as its hint. Written as "krvsym"; its plain
// text is its markup.
class TKRVRVSymbolItemInfo : public rt::InlineItem {
 public:
  TKRVRVSymbolItemInfo(QString markup, int textStyleNo);
  ~TKRVRVSymbolItemInfo() override;

  const QString& Markup() const { return markup_; }
  // A new markup drops the document; the next layout builds it again.
  void SetMarkup(const QString& markup);
  int TextStyleNo() const { return textStyleNo_; }
  // Copied from the document whenever the style is applied; Height = ascent + descent.
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Descent() const { return descent_; }

  TQXEqDocument& EnsureDocument();
  // The document takes the font of text style TextStyleNo at `ppi`, is measured anew
  // and Width, Height and Descent are copied from it.
  void ApplyTextStyle(const rt::StyleSheet& styles, int ppi = rt::screenPpi);

  rt::ItemMetrics measure(const rt::MeasureContext& context) override;
  void paint(QPainter& painter, const QRect& box, const rt::PaintContext& context) override;
  void writeXml(rt::RvxmlWriter& writer) const override;
  int textStyleNo() const override { return textStyleNo_; }
  void setTextStyleNo(int no) override;
  void remapTextStyles(const rt::StyleRemap& remap) override;
  QString plainText() const override { return markup_; }
  QString hint() const override { return error_; }
  void attached(const rt::StyleSheet& styles) override { ApplyTextStyle(styles); }

 private:
  // Applies the style when its format or the resolution differs from the applied one.
  void EnsureStyle(const rt::StyleSheet* styles, int ppi);

  QString markup_;
  int textStyleNo_ = 0;
  std::unique_ptr<TQXEqDocument> document_;
  QString error_;  // why the markup does not parse
  std::optional<rt::TextFormat> applied_;
  int appliedPpi_ = 0;
  int width_ = 0;
  int height_ = 0;
  int descent_ = 0;
};

// Fills the document's seams so that window text makes these two item kinds.
void registerRichTextItems();

}  // namespace krv
