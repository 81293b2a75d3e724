/*
 * Paints a formula, or a plain text, in a widget that fits itself to its content. SetText hands
 * markup to the document, which parses, measures and draws it; a text is measured by the document
 * but drawn here. A failed parse switches the label to its error text, which takes the same path
 * as text mode. ContentSize and Paint correct for internal leading in the same way, so they must
 * change together.
 */
#include "equation/formula_label.h"

#include <QPainter>

#include "platform/canvas/canvas.h"
#include "platform/ui/event_guard.h"

namespace krv {

TQXEqLabel::TQXEqLabel(QWidget* parent)
    : QWidget(parent), document_(std::make_unique<TQXEqDocument>()), font_(DefaultFormulaFont()) {
  resize(250, 250);
  document_->SetContainer(this);
  document_->SetFont(font_);
  document_->SetSyntaxColoring(false);
}

TQXEqLabel::~TQXEqLabel() { document_.reset(); }

QString TQXEqLabel::Text() const { return textMode_ ? text_ : document_->WriteMarkup(); }

void TQXEqLabel::SetText(const QString& text) {
  // Cleared before parsing, so a good text ends an earlier error. The new text is stored even when
  // its markup then fails.
  eqError_ = false;
  text_ = text;
  if (!textMode_) {
    try {
      document_->SetMarkup(text);
    } catch (...) {
      // Set before AdjustSize, because ShowsText reads it: the label is then sized for the error
      // text before the caller gets the exception.
      eqError_ = true;
      AdjustSize();
      update();
      throw;
    }
  }
  AdjustSize();
  update();
}

void TQXEqLabel::SetTextMode(bool value) {
  if (value == textMode_) return;
  textMode_ = value;
  AdjustSize();
}

void TQXEqLabel::SetIncludeLeading(bool value) {
  if (value == includeLeading_) return;
  includeLeading_ = value;
  AdjustSize();
}

void TQXEqLabel::SetAlignment(Qt::Alignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  update();
}

void TQXEqLabel::SetVAlignment(TQXVAlignment value) {
  if (value == vAlignment_) return;
  vAlignment_ = value;
  update();
}

void TQXEqLabel::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  update();
}

void TQXEqLabel::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void TQXEqLabel::SetAutoSize(bool value) {
  autoSize_ = value;
  AdjustSize();
}

void TQXEqLabel::SetFormulaFont(const CanvasFont& font) {
  font_ = font;
  document_->SetFont(font);
  AdjustSize();
  update();
}

void TQXEqLabel::SetErrorText(const QString& text) {
  errorText_ = text;
  AdjustSize();
  update();
}

QString TQXEqLabel::DisplayText() const { return eqError_ ? errorText_ : text_; }

int TQXEqLabel::InternalLeading() const { return document_->GetTextMetrics().internalLeading; }

// A font's ascent includes the internal leading and a formula's does not, so one branch subtracts
// and the other adds. With a leading of 3, a font ascent of 16 gives 13 when leading is off, and a
// formula ascent of 20 gives 23 when it is on.
int TQXEqLabel::Ascent() const {
  if (textMode_) {
    const int ascent = document_->GetTextMetrics().ascent;
    return includeLeading_ ? ascent : ascent - InternalLeading();
  }
  return document_->Ascent() + (includeLeading_ ? InternalLeading() : 0);
}

int TQXEqLabel::Descent() const {
  return textMode_ ? document_->GetTextMetrics().descent : document_->Descent();
}

QSize TQXEqLabel::PlacedSize() const {
  if (ShowsText()) return document_->TextExtent(DisplayText());
  return QSize(document_->Width(), document_->Height());
}

QSize TQXEqLabel::ContentSize() const {
  QSize size = PlacedSize();
  if (ShowsText() && !includeLeading_) size.rheight() -= InternalLeading();
  if (!ShowsText() && includeLeading_) size.rheight() += InternalLeading();
  return size;
}

void TQXEqLabel::AdjustSize() {
  if (!autoSize_ || !parentWidget()) return;
  const QSize size = ContentSize();
  if (size != this->size()) resize(size);
}

QPoint TQXEqLabel::ContentOrigin() const {
  if (alignment_ == Qt::AlignLeft && vAlignment_ == TQXVAlignment::taTop) return QPoint();
  const QSize content = PlacedSize();
  int x = 0;
  // In a label 100 wide, content 40 wide starts at 60 for right and 30 for centre. Content 140
  // wide starts at -40 or -20, so its left part is cut off.
  if (alignment_ == Qt::AlignRight) x = width() - content.width();
  if (alignment_ == Qt::AlignHCenter) x = (width() - content.width()) / 2;
  int y = 0;
  if (vAlignment_ == TQXVAlignment::taBottom) y = height() - content.height();
  if (vAlignment_ == TQXVAlignment::taMiddle) y = (height() - content.height()) / 2;
  return QPoint(x, y);
}

void TQXEqLabel::paintEvent(QPaintEvent* event) {
  ui::guarded("Formula label", [this, event] {
    QPainter painter(this);
    // What is drawn outside the part to paint is lost: held to it, a value of millions of
    // characters draws only what shows of it.
    painter.setClipRegion(event->region());
    Paint(painter);
  });
}

void TQXEqLabel::Paint(QPainter& painter) {
  if (!transparent_) painter.fillRect(rect(), color_);
  Canvas canvas(painter);
  canvas.setBrush(CanvasBrush{0, CanvasBrush::Clear});
  canvas.setPen(CanvasPen{font_.color});
  QPoint at = ContentOrigin();
  if (ShowsText()) {
    canvas.setFont(font_);
    // Moves the leading above the origin, matching the height ContentSize took off: with a leading
    // of 3 and an origin of 0 the text is drawn at -3.
    if (!includeLeading_) at.ry() -= InternalLeading();
    canvas.textOut(at.x(), at.y(), DisplayText());
    return;
  }
  if (includeLeading_) at.ry() += InternalLeading();
  CanvasOriginShift shift(canvas, at.x(), at.y());
  document_->Draw(canvas);
}

}  // namespace krv
