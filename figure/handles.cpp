/*
 * Draws the selection marks of a figure into its bitmap through the shape painter and lets handles
 * be dragged. A handle's widget is just the mouse target; the visible square comes from Draw, and
 * both are placed from the same world point. A press hides the widget and starts the drag, a move
 * snaps and limits the point, and a release puts the widget back at the final point.
 */
#include "figure/handles.h"

#include <QMouseEvent>
#include <algorithm>

#include "figure/image32.h"
#include "figure/gr32_shape_painter.h"
#include "figure/snap_grid.h"
#include "figure/viewport.h"
#include "platform/ui/event_guard.h"

namespace krv::fig {

namespace {

constexpr int kHandleRadius = 3;  // a 7 x 7 square around the point

}  // namespace

TGrabber::TGrabber(TImage32& image, TSnapGrid& grid, double x, double y)
    : QWidget(&image), X(x), Y(y), image_(image), grid_(grid) {
  // paintEvent draws nothing, so a background filled by Qt would cover the square drawn in the
  // bitmap.
  setAttribute(Qt::WA_NoSystemBackground);
  setCursor(Qt::ArrowCursor);
  PlaceOnPoint();
  show();
}

QRect TGrabber::Square() const {
  const QPoint p = grid_.WorldToPixel(X, Y);
  // A point at pixel (50, 20) gives columns 47 to 53 and rows 17 to 23.
  return QRect(p.x() - kHandleRadius, p.y() - kHandleRadius, 2 * kHandleRadius + 1, 2 * kHandleRadius + 1);
}

void TGrabber::PlaceOnPoint() { setGeometry(Square()); }

void TGrabber::Draw(TShapePainter& painter) {
  const QRect r = Square();
  painter.SetForeColor(rtl::clBlack);
  painter.SetBackColor(Selected ? rtl::clWhite : rtl::clBlack);
  if (dragging_) painter.SetForeAlpha(120);
  painter.FilledRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void TGrabber::DrawNow() {
  Draw(grid_.Painter());
  image_.update();
}

void TGrabber::mousePressEvent(QMouseEvent* event) {
  ui::guarded("Figure handle press", [&] {
    event->accept();
    hide();
    image_.update();
    grabMouse();
    dragging_ = true;
    if (OnGrab) OnGrab(*this);
  });
}

void TGrabber::mouseMoveEvent(QMouseEvent* event) {
  ui::guarded("Figure handle move", [&] {
    if (!dragging_) return;
    const QPoint pixel = mapToParent(event->position().toPoint());
    QPointF p = grid_.SnapPixel(pixel.x(), pixel.y(), event->modifiers().testFlag(Qt::AltModifier));
    const TViewPort& v = grid_.ViewPort();
    // Limiting comes after snapping, so a grid point beyond the figure ends on its border.
    // std::clamp needs WorldWidth and WorldHeight not to be negative.
    X = std::clamp(p.x(), v.WorldLeft, v.WorldLeft + v.WorldWidth);
    Y = std::clamp(p.y(), v.WorldBottom, v.WorldBottom + v.WorldHeight);
    // Runs before the drawing, so a change the callback makes to X or Y is already in the square
    // drawn.
    if (OnMove) OnMove(*this);
    DrawNow();
  });
}

void TGrabber::mouseReleaseEvent(QMouseEvent*) {
  ui::guarded("Figure handle release", [&] {
    if (!dragging_) return;
    DrawNow();
    // Cleared after the last drawing, which still uses the dragging look, and before OnRelease,
    // which then sees Dragging() as false.
    dragging_ = false;
    releaseMouse();
    if (OnRelease) OnRelease(*this);
    // Follows the callback so that a point it has moved still gets its widget in the right place.
    PlaceOnPoint();
    show();
  });
}

TInsertionPt::TInsertionPt(TImage32& image, TSnapGrid& grid, double x, double y) : TGrabber(image, grid, x, y) {
  Selected = true;
}

void TInsertionPt::Draw(TShapePainter& painter) {
  if (OnCanPaint && !OnCanPaint(*this)) return;
  const QRect r = Square();
  painter.SetForeColor(rtl::clBlack);
  painter.SetForeAlpha(120);
  painter.SetBackColor(rtl::clWhite);
  painter.FilledEllipse(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
  const int cx = r.left() + r.width() / 2;
  const int cy = r.top() + r.height() / 2;
  painter.MoveTo(cx, cy);
  painter.LineTo(cx + 1, cy, 1);
}

void TRubberband::Draw(TShapePainter& painter) const {
  // The fore colour is saved as its raw 32-bit value and put back after the frame.
  const quint32 fore = painter.ForeColor32;
  painter.SetPen(FigurePen{rtl::clBlack, 1});
  painter.FrameRect(rect_[0], rect_[1], rect_[2] + 1, rect_[3] + 1);
  painter.ForeColor32 = fore;
}

void TFrame::Paint(TShapePainter* painter) const {
  if (!painter || !Component) return;
  if (Style == 1 || Style == 2) {
    const quint32 back = painter->BackColor32;
    painter->SetBackColor(rtl::clBlack);
    if (Style == 2) painter->SetForeColor(rtl::clWhite);
    for (size_t i = 0; i < Corners.size(); ++i) {
      const QPoint c = Corners[i];
      // Corners on the same pixel are drawn once. A line has y scale 0, so its four corners fall
      // on two points and give two handles.
      if (std::find(Corners.begin(), Corners.begin() + static_cast<std::ptrdiff_t>(i), c) != Corners.begin() + static_cast<std::ptrdiff_t>(i))
        continue;
      painter->FilledRect(c.x() - 3, c.y() - 3, c.x() + 4, c.y() + 4);
    }
    painter->BackColor32 = back;
  } else if (Style == 3) {
    const quint32 fore = painter->ForeColor32;
    painter->SetForeColor(rtl::clBlack);
    // Starting at corner 3 lets four segments close the outline: 3-0, 0-1, 1-2, 2-3.
    painter->MoveTo(Corners[3].x(), Corners[3].y());
    for (int i : {0, 1, 2, 3}) painter->LineTo(Corners[i].x(), Corners[i].y(), 1);
    painter->ForeColor32 = fore;
  }
}

}  // namespace krv::fig
