/*
 * Draws a frame by narrowing a rectangle: each helper paints one ring and returns what is left
 * inside it, which the next one takes. bevelExtent adds up the same four widths without painting,
 * so a change to the parts of the frame has to be made in both.
 */
#include "platform/ui/bevel.h"

#include <QPainter>

namespace krv::ui {

namespace {

int widthOf(BevelStyle style, int width) { return style == BevelStyle::None ? 0 : width; }

// Edges of a bevel ring of the given width: top and left in one colour, bottom and right in the other.
void paintEdges(QPainter& painter, const QRect& rect, int width, const QColor& topLeft, const QColor& bottomRight) {
  // One-pixel rings from the outside in: a 10 by 10 rectangle with width 2 gets a ring of 10 and
  // one of 8.
  for (int i = 0; i < width; ++i) {
    const QRect ring = rect.adjusted(i, i, -i, -i);
    if (ring.width() <= 0 || ring.height() <= 0) return;
    painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), 1), topLeft);
    painter.fillRect(QRect(ring.left(), ring.top(), 1, ring.height()), topLeft);
    painter.fillRect(QRect(ring.left(), ring.bottom(), ring.width(), 1), bottomRight);
    // Starts one pixel down, so the top right corner keeps the top colour; the bottom left one
    // takes the bottom colour, painted later.
    painter.fillRect(QRect(ring.right(), ring.top() + 1, 1, ring.height() - 1), bottomRight);
  }
}

QRect paintRing(QPainter& painter, const QRect& rect, BevelStyle style, int width, const Bevel& bevel) {
  const int used = widthOf(style, width);
  if (used == 0) return rect;
  if (style == BevelStyle::Raised) {
    paintEdges(painter, rect, used, bevel.light, bevel.shadow);
  } else {
    paintEdges(painter, rect, used, bevel.shadow, bevel.light);
  }
  return rect.adjusted(used, used, -used, -used);
}

QRect paintBand(QPainter& painter, const QRect& rect, int width, const QColor& color) {
  if (width <= 0) return rect;
  const QRect inside = rect.adjusted(width, width, -width, -width);
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), width), color);
  // QRect::bottom() is the last row inside: for rows 0 to 19 and width 3 the strip starts at 19 -
  // 3 + 1 = 17.
  painter.fillRect(QRect(rect.left(), rect.bottom() - width + 1, rect.width(), width), color);
  painter.fillRect(QRect(rect.left(), rect.top(), width, rect.height()), color);
  painter.fillRect(QRect(rect.right() - width + 1, rect.top(), width, rect.height()), color);
  return inside;
}

}  // namespace

int bevelExtent(const Bevel& bevel) {
  return widthOf(bevel.outer, bevel.outerWidth) + bevel.borderWidth + widthOf(bevel.inner, bevel.innerWidth) +
         bevel.innerBorderWidth;
}

QRect paintBevel(QPainter& painter, const QRect& rect, const Bevel& bevel) {
  QRect inside = paintRing(painter, rect, bevel.outer, bevel.outerWidth, bevel);
  inside = paintBand(painter, inside, bevel.borderWidth, bevel.face);
  inside = paintRing(painter, inside, bevel.inner, bevel.innerWidth, bevel);
  return paintBand(painter, inside, bevel.innerBorderWidth, bevel.face);
}

}  // namespace krv::ui
