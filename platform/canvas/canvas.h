#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QRect>
#include <QString>
#include <vector>

#include "platform/canvas/canvas_style.h"

class QPainter;

namespace krv {

// A colour as exercises store it: 0x00BBGGRR.
QColor qColorFromBgr(quint32 bgr);
// The colour as 0x00BBGGRR.
quint32 bgrFromQColor(const QColor& color);

// Integer drawing with the conventions of the original platform's device contexts:
// coordinates are whole pixels, rectangles exclude their right and bottom edge, text
// is placed by the top-left corner of its character cell, and a solid brush fills the
// cell behind text. The origin can be moved so that nested drawing code paints in
// its own local coordinates.
class Canvas {
 public:
  explicit Canvas(QPainter& painter);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const CanvasFont& font() const { return font_; }
  void setFont(const CanvasFont& font);
  const CanvasPen& pen() const { return pen_; }
  void setPen(const CanvasPen& pen) { pen_ = pen; }
  const CanvasBrush& brush() const { return brush_; }
  void setBrush(const CanvasBrush& brush) { brush_ = brush; }

  // Where local (0, 0) lies in device pixels.
  QPoint origin() const { return origin_; }
  // Shifts the origin by (dx, dy): local (dx, dy) becomes the new (0, 0).
  void moveOrigin(int dx, int dy) { origin_ += QPoint(dx, dy); }

  // Draws `text` with its cell's top-left corner at (x, y), in the font's colour;
  // without antialiasing when the painter's TextAntialiasing hint is off.
  void textOut(int x, int y, const QString& text);
  // Outline in the pen over left..right-1, top..bottom-1, filled inside by the brush.
  void rectangle(int left, int top, int right, int bottom);
  // Fills left..right-1, top..bottom-1 with the brush (nothing with a clear brush).
  void fillRect(int left, int top, int right, int bottom);
  // A straight line in the pen; the pixel of the end point is not drawn.
  void line(int x1, int y1, int x2, int y2);
  // Lines through the points in order; the pixel of the last point is not drawn.
  void polyline(const std::vector<QPoint>& points);
  // Part of the outline of the ellipse that fills left..right-1, top..bottom-1: it
  // runs counter-clockwise (as seen on the screen) from the ray that leaves the centre
  // towards (startX, startY) to the ray towards (endX, endY). Equal rays give the
  // whole ellipse.
  void arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);
  // A closed polygon through the points: filled inside by the brush, outlined in the
  // pen (every corner drawn).
  void polygon(const std::vector<QPoint>& points);
  // The ellipse that fills left..right-1, top..bottom-1: filled by the brush and
  // outlined in the pen.
  void ellipse(int left, int top, int right, int bottom);

  QPainter& painter() { return painter_; }

 private:
  // Paints the pixels in the pen: squares of the pen's width centred on them.
  void plot(const std::vector<QPoint>& pixels);
  bool RunsPaintAsTheirPixels() const;

  QPainter& painter_;
  CanvasFont font_;
  // The pen text is drawn in, made again only when the font's colour changes.
  QPen textPen_;
  CanvasPen pen_;
  CanvasBrush brush_;
  QPoint origin_;
};

// Moves a canvas's origin for the lifetime of the object and moves it back when it
// ends, also when the drawing in between throws.
class CanvasOriginShift {
 public:
  CanvasOriginShift(Canvas& canvas, int dx, int dy) : canvas_(canvas), dx_(dx), dy_(dy) {
    canvas_.moveOrigin(dx_, dy_);
  }
  ~CanvasOriginShift() { canvas_.moveOrigin(-dx_, -dy_); }
  CanvasOriginShift(const CanvasOriginShift&) = delete;
  CanvasOriginShift& operator=(const CanvasOriginShift&) = delete;

 private:
  Canvas& canvas_;
  int dx_;
  int dy_;
};

// Keeps a canvas's font, pen and brush and restores them when it ends.
class CanvasStateSaver {
 public:
  explicit CanvasStateSaver(Canvas& canvas)
      : canvas_(canvas), font_(canvas.font()), pen_(canvas.pen()), brush_(canvas.brush()) {}
  ~CanvasStateSaver() {
    canvas_.setFont(font_);
    canvas_.setPen(pen_);
    canvas_.setBrush(brush_);
  }
  CanvasStateSaver(const CanvasStateSaver&) = delete;
  CanvasStateSaver& operator=(const CanvasStateSaver&) = delete;

 private:
  Canvas& canvas_;
  CanvasFont font_;
  CanvasPen pen_;
  CanvasBrush brush_;
};

}  // namespace krv
