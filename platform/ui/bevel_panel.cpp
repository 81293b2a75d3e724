/*
 * Paints the whole widget from a stored bevel and colour: background first, then the frame, then
 * the subclass's contents in what the frame leaves.
 */
#include "platform/ui/bevel_panel.h"

#include <QPainter>

#include "platform/ui/event_guard.h"

namespace krv::ui {

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the widget before an opaque paint event, so paintEvent has to cover all of
  // rect(), which its first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setBevel(bevel_);
}

void BevelPanel::setBevel(const Bevel& bevel) {
  bevel_ = bevel;
  const int extent = ui::bevelExtent(bevel_);
  setContentsMargins(extent, extent, extent, extent);
  update();
}

void BevelPanel::setBackground(const QColor& color) {
  background_ = color;
  update();
}

int BevelPanel::bevelExtent() const { return ui::bevelExtent(bevel_); }

void BevelPanel::paintEvent(QPaintEvent*) {
  guarded("Panel", [this] {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    const QRect inside = paintBevel(painter, rect(), bevel_);
    paintContents(painter, inside);
  });
}

void BevelPanel::paintContents(QPainter&, const QRect&) {}

}  // namespace krv::ui
