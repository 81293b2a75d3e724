#include "platform/canvas/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/text/qt_text_measurer.h"

namespace krv {

QColor qColorFromBgr(quint32 bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

Canvas::Canvas(QPainter& painter) : painter_(painter) {
  qfont_ = makeQFont(font_.spec, font_.pixelsPerInch);
}

void Canvas::setFont(const CanvasFont& font) {
  if (font.spec != font_.spec || font.pixelsPerInch != font_.pixelsPerInch) {
    qfont_ = makeQFont(font.spec, font.pixelsPerInch);
  }
  font_ = font;
}

void Canvas::textOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  const QFontMetrics metrics(qfont_);
  if (brush_.style == CanvasBrush::Solid) {
    painter_.fillRect(QRect(origin_.x() + x, origin_.y() + y, metrics.horizontalAdvance(text),
                            metrics.ascent() + metrics.descent()),
                      qColorFromBgr(brush_.color));
  }
  painter_.setFont(qfont_);
  painter_.setPen(qColorFromBgr(font_.color));
  painter_.drawText(QPoint(origin_.x() + x, origin_.y() + y + metrics.ascent()), text);
}

void Canvas::fillRect(int left, int top, int right, int bottom) {
  if (brush_.style == CanvasBrush::Clear || right <= left || bottom <= top) return;
  painter_.fillRect(QRect(origin_.x() + left, origin_.y() + top, right - left, bottom - top),
                    qColorFromBgr(brush_.color));
}

void Canvas::rectangle(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (pen_.style == CanvasPen::Clear) {
    // Without an outline the filled area is one pixel smaller on the right and bottom.
    fillRect(left, top, right - 1, bottom - 1);
    return;
  }
  const int w = std::max(1, pen_.width);
  fillRect(left + w, top + w, right - w, bottom - w);
  const QColor color = qColorFromBgr(pen_.color);
  const QPoint o = origin_;
  auto band = [&](int l, int t, int r, int b) {
    if (r > l && b > t) painter_.fillRect(QRect(o.x() + l, o.y() + t, r - l, b - t), color);
  };
  band(left, top, right, std::min(bottom, top + w));
  band(left, std::max(top, bottom - w), right, bottom);
  band(left, top, std::min(right, left + w), bottom);
  band(std::max(left, right - w), top, right, bottom);
}

}  // namespace krv
