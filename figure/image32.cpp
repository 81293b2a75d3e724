/*
 * Keeps a bitmap and an optional stage painter, and builds the shown picture afresh in Composite
 * on each paint. Changing the size or the stage asks for a repaint.
 */
#include "figure/image32.h"

#include <QPainter>

#include "platform/canvas/new_picture.h"
#include "platform/ui/event_guard.h"

namespace krv::fig {

TImage32::TImage32(QWidget* parent) : QWidget(parent) {}

void TImage32::SetBitmapSize(int width, int height) {
  bitmap_.SetSize(width, height);
  if (AutoSize) resize(width, height);
  update();
}

void TImage32::SetStage(StagePainter painter, bool aboveBitmap) {
  stage_ = std::move(painter);
  stageAbove_ = aboveBitmap;
  update();
}

QImage TImage32::Composite(QSize size) const {
  // The default QSize() is invalid and stands for the bitmap's own size.
  if (!size.isValid()) size = QSize(bitmap_.Width(), bitmap_.Height());
  QImage surface = NewPicture(size.expandedTo(QSize(1, 1)));
  surface.fill(Qt::white);
  if (stage_ && !stageAbove_) stage_(surface);
  if (!bitmap_.Empty()) {
    QPainter painter(&surface);
    painter.drawImage(0, 0, bitmap_.Image());
  }
  if (stage_ && stageAbove_) stage_(surface);
  return surface;
}

void TImage32::paintEvent(QPaintEvent*) {
  ui::guarded("Figure", [this] {
    QPainter painter(this);
    // The bitmap is not scaled: a larger widget shows white around it, a smaller one cuts it off.
    painter.drawImage(0, 0, Composite(size()));
  });
}

}  // namespace krv::fig
