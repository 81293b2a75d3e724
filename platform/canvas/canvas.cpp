#include "platform/canvas/canvas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/text/qt_text_measurer.h"

namespace krv {

QColor qColorFromBgr(quint32 bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 bgrFromQColor(const QColor& color) {
  return static_cast<quint32>(color.red()) | static_cast<quint32>(color.green()) << 8 |
         static_cast<quint32>(color.blue()) << 16;
}

Canvas::Canvas(QPainter& painter) : painter_(painter) {}

void Canvas::setFont(const CanvasFont& font) { font_ = font; }

void Canvas::textOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  // The same font as qfont_, measured once per font and text.
  const QtTextMeasurer& measurer = qtTextMeasurer();
  const FontMetricsInfo metrics = measurer.metrics(font_.spec, font_.pixelsPerInch);
  if (brush_.style == CanvasBrush::Solid) {
    const int width = measurer.textWidth(font_.spec, text, font_.pixelsPerInch);
    painter_.fillRect(QRect(origin_.x() + x, origin_.y() + y, width, metrics.height()), qColorFromBgr(brush_.color));
  }
  const QColor color = qColorFromBgr(font_.color);
  if (textPen_.color() != color) textPen_ = QPen(color);
  painter_.setPen(textPen_);
  measurer.drawText(painter_, font_.spec, font_.pixelsPerInch, QPoint(origin_.x() + x, origin_.y() + y + metrics.ascent),
                    text);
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

namespace {
// The end of the run of pixels from `first` on that each step one pixel along a row or
// along a column, in one direction.
std::size_t RunEnd(const std::vector<QPoint>& pixels, std::size_t first) {
  std::size_t last = first + 1;
  if (last == pixels.size()) return last;
  const QPoint step = pixels[last] - pixels[first];
  if (step.manhattanLength() != 1) return last;
  while (last + 1 < pixels.size() && pixels[last + 1] - pixels[last] == step) ++last;
  return last + 1;
}
}  // namespace

// A run of pixels paints as one rectangle where that gives the same pixels as a square
// per pixel: on whole device pixels, and, when the squares of a wide pen overlap,
// where painting a pixel twice leaves it as painting it once.
bool Canvas::RunsPaintAsTheirPixels() const {
  const QTransform transform = painter_.combinedTransform();
  if (transform.type() > QTransform::TxTranslate || transform.dx() != std::trunc(transform.dx()) ||
      transform.dy() != std::trunc(transform.dy())) {
    return false;
  }
  return pen_.width <= 1 ||
         (painter_.opacity() == 1 && painter_.compositionMode() == QPainter::CompositionMode_SourceOver);
}

void Canvas::plot(const std::vector<QPoint>& pixels) {
  const int w = std::max(1, pen_.width);
  const QColor color = qColorFromBgr(pen_.color);
  const bool runs = RunsPaintAsTheirPixels();
  for (std::size_t first = 0; first < pixels.size();) {
    const std::size_t end = runs ? RunEnd(pixels, first) : first + 1;
    const QPoint& a = pixels[first];
    const QPoint& b = pixels[end - 1];
    const QRect run(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    painter_.fillRect(QRect(origin_ + run.topLeft() - QPoint(w / 2, w / 2), run.size() + QSize(w - 1, w - 1)), color);
    first = end;
  }
}

namespace {
// The pixels of a line from one point towards another, the end point left out, one
// per step along the longer axis (Bresenham), in drawing order.
void AppendLinePixels(std::vector<QPoint>& pixels, QPoint from, QPoint to) {
  const int dx = std::abs(to.x() - from.x());
  const int dy = -std::abs(to.y() - from.y());
  const int sx = from.x() < to.x() ? 1 : -1;
  const int sy = from.y() < to.y() ? 1 : -1;
  int error = dx + dy;
  QPoint at = from;
  while (at != to) {
    pixels.push_back(at);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.rx() += sx;
    }
    if (twice <= dx) {
      error += dx;
      at.ry() += sy;
    }
  }
}
}  // namespace

void Canvas::line(int x1, int y1, int x2, int y2) { polyline({{x1, y1}, {x2, y2}}); }

void Canvas::polyline(const std::vector<QPoint>& points) {
  if (pen_.style == CanvasPen::Clear) return;
  std::vector<QPoint> pixels;
  for (size_t i = 1; i < points.size(); ++i) AppendLinePixels(pixels, points[i - 1], points[i]);
  if (pen_.style == CanvasPen::Dash) {
    constexpr std::size_t kDash = 18;
    constexpr std::size_t kPeriod = 24;
    std::vector<QPoint> dashes;
    for (std::size_t i = 0; i < pixels.size(); ++i)
      if (i % kPeriod < kDash) dashes.push_back(pixels[i]);
    pixels.swap(dashes);
  }
  plot(pixels);
}

void Canvas::arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right == left || bottom == top || pen_.style == CanvasPen::Clear) return;
  // The ellipse x = cx + a cos t, y = cy - b sin t through the pixel centres of the box
  // (its right and bottom edge excluded), plotted pixel by pixel so that the outline
  // is exact at every size.
  const double a = (right - left - 1) / 2.0;
  const double b = (bottom - top - 1) / 2.0;
  const double cx = left + a;
  const double cy = top + b;
  auto parameterOf = [&](int x, int y) { return std::atan2((cy - y) * a, (x - cx) * b); };
  const double start = parameterOf(startX, startY);
  double span = parameterOf(endX, endY) - start;
  if (span <= 0) span += 2 * std::numbers::pi;
  const int steps = std::max(1, static_cast<int>(std::ceil(span * std::max({a, b, 1.0}) * 2)));
  std::vector<QPoint> pixels;
  for (int i = 0; i <= steps; ++i) {
    const double t = start + span * i / steps;
    const QPoint pixel(static_cast<int>(std::floor(cx + a * std::cos(t) + 0.5)),
                       static_cast<int>(std::floor(cy - b * std::sin(t) + 0.5)));
    if (!pixels.empty() && pixel == pixels.back()) continue;
    // A corner pixel between two diagonal neighbours is left out: a thin outline.
    if (pixels.size() >= 2) {
      const QPoint step = pixel - pixels[pixels.size() - 2];
      if (std::abs(step.x()) <= 1 && std::abs(step.y()) <= 1) pixels.pop_back();
    }
    pixels.push_back(pixel);
  }
  plot(pixels);
}

void Canvas::polygon(const std::vector<QPoint>& points) {
  if (points.empty()) return;
  if (brush_.style == CanvasBrush::Solid) {
    QPolygon shape;
    for (const QPoint& point : points) shape << origin_ + point;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(qColorFromBgr(brush_.color));
    painter_.drawPolygon(shape);
    painter_.restore();
  }
  std::vector<QPoint> outline = points;
  outline.push_back(points.front());
  polyline(outline);
}

void Canvas::ellipse(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return;
  if (brush_.style == CanvasBrush::Solid) {
    // The pixel centres inside the ellipse through the pixel centres of the box, line
    // by line, as the outline drawn by arc() runs.
    const double a = (right - left - 1) / 2.0;
    const double b = (bottom - top - 1) / 2.0;
    const double cx = left + a;
    const double cy = top + b;
    const QColor color = qColorFromBgr(brush_.color);
    for (int y = top; y < bottom; ++y) {
      const double dy = b > 0 ? (y - cy) / b : 0.0;
      if (dy * dy > 1.0) continue;
      const double half = a * std::sqrt(1.0 - dy * dy);
      const int from = static_cast<int>(std::ceil(cx - half - 1e-9));
      const int to = static_cast<int>(std::floor(cx + half + 1e-9));
      if (to >= from) painter_.fillRect(QRect(origin_.x() + from, origin_.y() + y, to - from + 1, 1), color);
    }
  }
  const int middle = (top + bottom) / 2;
  arc(left, top, right, bottom, right, middle, right, middle);
}

}  // namespace krv
