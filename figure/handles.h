#pragma once

#include <QWidget>
#include <array>
#include <functional>

namespace krv::fig {

class TAbstractElement;
class TImage32;
class TShapePainter;
class TSnapGrid;

// A 7 x 7 handle on a world point, a child of the figure's image. It is drawn into the
// figure's bitmap through the painter (the widget itself paints nothing) and dragged
// with the mouse: the point follows the pointer, snapped to the grid (Alt inverts) and
// kept inside the figure.
class TGrabber : public QWidget {
 public:
  TGrabber(TImage32& image, TSnapGrid& grid, double x, double y);

  double X = 0;
  double Y = 0;
  bool Selected = false;
  bool Dragging() const { return dragging_; }

  using Event = std::function<void(TGrabber&)>;
  Event OnGrab;
  Event OnMove;
  Event OnRelease;

  void GetPosition(double& x, double& y) const {
    x = X;
    y = Y;
  }
  // Adds to the point; the widget stays where it is until the next release.
  void MoveBy(double dx, double dy) {
    X += dx;
    Y += dy;
  }
  // Puts the widget on the 7 x 7 square around the point's pixel.
  void PlaceOnPoint();
  // Draws the handle into the painter at the square of its point.
  virtual void Draw(TShapePainter& painter);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent*) override {}

  // The square of the point in image pixels.
  QRect Square() const;
  TImage32& image_;
  TSnapGrid& grid_;

 private:
  void DrawNow();
  bool dragging_ = false;
};

// The round handle on an element's insertion point; selected from the start.
class TInsertionPt : public TGrabber {
 public:
  TInsertionPt(TImage32& image, TSnapGrid& grid, double x, double y);

  // When set and answering false, the handle draws nothing.
  std::function<bool(TInsertionPt&)> OnCanPaint;
  void Draw(TShapePainter& painter) override;
};

// The rectangle of area selection, drawn as a frame.
class TRubberband {
 public:
  void SetRect(int left, int top, int right, int bottom) { rect_ = {left, top, right, bottom}; }
  std::array<int, 4> Rect() const { return rect_; }
  void Draw(TShapePainter& painter) const;

 private:
  std::array<int, 4> rect_{0, 0, 0, 0};
};

// The mark of one selected element: corner handles (styles 1 and 2; 2 with white
// borders), an outline (3) or nothing (0), over the element's unit-box corners in
// pixels, which the workspace sets before each paint.
class TFrame {
 public:
  explicit TFrame(TAbstractElement* component) : Component(component) {}

  TAbstractElement* Component = nullptr;
  int Style = 2;
  std::array<QPoint, 4> Corners;

  void Paint(TShapePainter* painter) const;
};

}  // namespace krv::fig
