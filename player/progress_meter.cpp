/*
 * Paints a progress bar from a clamped percentage, repainting only when the value changes.
 */
#include "player/progress_meter.h"

#include <QPainter>
#include <algorithm>

namespace krv {

TKRVProgressMeter::TKRVProgressMeter(QWidget* parent) : QWidget(parent) {
  // Holds because paintEvent fills the whole rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TKRVProgressMeter::SetPosition(int position) {
  position = std::clamp(position, 0, 100);
  if (position == position_) return;
  position_ = position;
  update();
}

// Integer division rounds down: width 155 leaves 153, so position 50 fills 76.
int TKRVProgressMeter::FilledWidth() const { return std::max(0, width() - 2) * position_ / 100; }

void TKRVProgressMeter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(77, 77, 77));
  const QRect inside = rect().adjusted(1, 1, -1, -1);
  painter.fillRect(inside, Qt::white);
  painter.fillRect(QRect(inside.topLeft(), QSize(FilledWidth(), inside.height())), QColor(255, 187, 51));
}

}  // namespace krv
