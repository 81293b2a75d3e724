/*
 * Shows either a picture or the formula label it derives from: image_ decides, and both the
 * painting and the reported descent follow it.
 */
#include "equation/math_image_control.h"

#include <QPainter>

#include "platform/ui/event_guard.h"

namespace krv {

TMathImageControl::TMathImageControl(QWidget* parent) : TKRVEqLabel(parent) { SetTransparent(true); }

void TMathImageControl::SetImage(const QImage* image) {
  if (!image) {
    image_.reset();
    update();
    return;
  }
  image_ = *image;
  // Automatic sizing goes off before the resize, so that the picture sets the control's size.
  SetAutoSize(false);
  resize(image_->size());
  update();
}

std::optional<int> TMathImageControl::hostedDescent() const {
  // An Offset of 3 gives a descent of -3.
  if (image_) return -Offset;
  return TKRVEqLabel::hostedDescent();
}

void TMathImageControl::paintEvent(QPaintEvent* event) {
  if (!image_) {
    TKRVEqLabel::paintEvent(event);
    return;
  }
  ui::guarded("Math image", [this] {
    QPainter painter(this);
    if (!Transparent()) painter.fillRect(rect(), Color());
    painter.drawImage(0, 0, *image_);
  });
}

}  // namespace krv
