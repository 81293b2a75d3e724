/*
 * Paints an input-transparent popup in layers: background, then whatever a subclass draws, then
 * the outline. A mask cuts the window itself to a rounded shape. The mask depends on the window's
 * size and the region corner, so resizeEvent and SetRegionCorner both rebuild it, while the
 * outline corner matters only when painting.
 */
#include "platform/ui/rounded_hover_window.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>

#include "platform/text/font.h"
#include "platform/text/qt_text_measurer.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/tool_window.h"

namespace krv::ui {

namespace {

// Halves the full rounding width in floating point, so a corner of 9 gives a radius of 4.5 and not
// 4.
void DrawRounded(QPainter& painter, const QRect& rect, int corner) {
  const qreal radius = corner / 2.0;
  painter.drawRoundedRect(rect, radius, radius);
}

}  // namespace

RoundedHoverWindow::RoundedHoverWindow(int regionCorner, int outlineCorner, const QColor& background, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput),
      regionCorner_(regionCorner),
      outlineCorner_(outlineCorner),
      background_(background) {
  makeNonActivating(*this);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(makeQFont(FontSpec{}, 96));
}

void RoundedHoverWindow::SetRegionCorner(int corner) {
  regionCorner_ = corner;
  UpdateRegion();
}

void RoundedHoverWindow::ShowAt(QPoint screenPoint) {
  move(screenPoint);
  show();
}

void RoundedHoverWindow::PaintContents(QPainter&) {}

void RoundedHoverWindow::paintEvent(QPaintEvent*) {
  guarded("Hover window", [this] {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    PaintContents(painter);
    if (outlineCorner_ <= 0) return;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the rectangle's width and height, so a 100 by 40
    // window is outlined through a 99 by 39 rectangle; the full one would lose its right and
    // bottom edges.
    DrawRounded(painter, rect().adjusted(0, 0, -1, -1), outlineCorner_);
  });
}

void RoundedHoverWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  guarded("Hover window", [this] { UpdateRegion(); });
}

void RoundedHoverWindow::UpdateRegion() {
  // Offscreen a window has no shape to set (and Qt would say so on every resize).
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  // An earlier mask has to be removed here, or the window would stay clipped to its old shape.
  if (regionCorner_ <= 0 || width() <= 0 || height() <= 0) {
    clearMask();
    return;
  }
  QBitmap region(size());
  // Pixels left at color0 are cut out of the window; those drawn in color1 stay.
  region.fill(Qt::color0);
  QPainter painter(&region);
  painter.setPen(Qt::color1);
  painter.setBrush(Qt::color1);
  DrawRounded(painter, rect().adjusted(0, 0, -1, -1), regionCorner_);
  painter.end();
  setMask(region);
}

}  // namespace krv::ui
