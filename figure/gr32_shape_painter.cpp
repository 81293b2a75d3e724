/*
 * Draws lines, shapes, text, formulas and pictures in integer pixel coordinates into the bitmap
 * behind buffer_, which is the attached image's bitmap or, with no image, the painter's own. Shape
 * methods order their corners or convert points to fixed point, then pass them to the GR routines
 * with ForeColor32 for outlines and BackColor32 for fills. Outline is the shared road for thin
 * lines, polylines and polygons, and the place where the line style is applied. The grid takes
 * another path: a callback registered with the image paints it. Attach the image before setting up
 * the grid, because attaching resets the grid settings.
 */
#include "figure/gr32_shape_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "equation/formula_document.h"
#include "figure/image32.h"
#include "platform/canvas/canvas.h"
#include "graph/gr_primitives.h"
#include "graph/gr_utils.h"
#include "graph/plane_geometry.h"
#include "graph/point_list.h"

namespace krv::fig {

namespace {

constexpr double kShapeDegToRad = 0.017453292519943295769;

FixedPoints ToFixed(const std::vector<QPoint>& points) {
  FixedPoints fixed;
  fixed.reserve(points.size());
  for (const QPoint& p : points) fixed.push_back(FixedPointOfInt(p.x(), p.y()));
  return fixed;
}

// Accepts the corners in any order: (50, 80, 10, 20) gives the rectangle 10, 20, 50, 80.
FixedRect NormalisedRect(int x1, int y1, int x2, int y2) {
  OrderRect(x1, y1, x2, y2);
  return {FixedFromInt(x1), FixedFromInt(y1), FixedFromInt(x2), FixedFromInt(y2)};
}

}  // namespace

TGR32ShapePainter::TGR32ShapePainter() = default;

TGR32ShapePainter::~TGR32ShapePainter() {
  // The stage callback captures this, so it must be taken off the image before the painter goes
  // away.
  if (image_) image_->SetStage({}, true);
}

// Detaches the grid callback from the old image before switching, then ResetGrid registers it with
// the new one. Null sends drawing back to own_. Grid size, colour and visibility return to their
// defaults here, so set them afterwards.
void TGR32ShapePainter::SetImage32(TImage32* image) {
  if (image_) image_->SetStage({}, true);
  image_ = image;
  buffer_ = image ? &image->Bitmap() : &own_;
  if (image) buffer_->SetSize(image->width(), image->height());
  ResetGrid();
}

void TGR32ShapePainter::SetGridVisible(bool visible) {
  gridVisible_ = visible;
  if (image_) image_->update();
}

void TGR32ShapePainter::ResetGrid() {
  gridVisible_ = false;
  GridSizeX = GridSizeY = 10;
  GridColor = 0xFFBFBFBFu;
  GridConnect = false;
  // Read before the reset below, so the callback is registered with the caller's setting; the new
  // value of true counts from the next call.
  const bool above = GridOverlay;
  GridOverlay = true;
  if (image_) image_->SetStage([this](QImage& surface) { PaintGrid(surface); }, above);
}

void TGR32ShapePainter::PaintGrid(QImage& surface) {
  // A step of zero would keep the loops below from ever ending.
  if (!gridVisible_ || GridSizeX <= 0 || GridSizeY <= 0) return;
  const int width = surface.width();
  const int height = surface.height();
  QPainter painter(&surface);
  if (GridConnect) {
    const Color32 color = SetAlpha(GridColor, 70);
    painter.setPen(QColor::fromRgba(color));
    for (int x = 0; x < width; x += GridSizeX) painter.drawLine(x, 0, x, height - 1);
    // Rows are counted from the bottom edge up, so the grid stays anchored at the bottom left:
    // with height 100 and step 10 they fall on 99, 89, down to 9.
    for (int y = height - 1; y >= 0; y -= GridSizeY) painter.drawLine(0, y, width - 1, y);
    return;
  }
  const QColor dot = QColor::fromRgba(SetAlpha(GridColor, 200));
  for (int x = 0; x < width; x += GridSizeX)
    for (int y = height - 1; y >= 0; y -= GridSizeY) painter.fillRect(x, y, 1, 1, dot);
}

void TGR32ShapePainter::SetFont(const FontSpec& font) { buffer_->Font = font; }
FontSpec TGR32ShapePainter::Font() const { return buffer_->Font; }

// With an image attached, the image and its bitmap are resized together and own_ keeps its former
// size.
void TGR32ShapePainter::SetHeight(int height) {
  if (image_) {
    image_->resize(image_->width(), height);
    image_->SetBitmapSize(image_->width(), height);
  } else {
    ownHeight_ = height;
    own_.SetSize(ownWidth_, ownHeight_);
  }
}

int TGR32ShapePainter::Height() const { return image_ ? image_->height() : ownHeight_; }

void TGR32ShapePainter::SetWidth(int width) {
  if (image_) {
    image_->resize(width, image_->height());
    image_->SetBitmapSize(width, image_->height());
  } else {
    ownWidth_ = width;
    own_.SetSize(ownWidth_, ownHeight_);
  }
}

int TGR32ShapePainter::Width() const { return image_ ? image_->width() : ownWidth_; }

void TGR32ShapePainter::SetLineStyle(TLineStyle style) {
  style_ = style;
  GRSetLineStyle(*buffer_, static_cast<TQXGRLineStyle>(style), ForeColor32);
}

QSize TGR32ShapePainter::TextExtent(const QString& text) { return GRTextExtent(*buffer_, text, TextLevel()); }

void TGR32ShapePainter::Clear() { buffer_->Clear(Color); }

void TGR32ShapePainter::ClearWithColor(rtl::Color color) { buffer_->Clear(Color32FromColor(color, 0)); }

void TGR32ShapePainter::TextOut(int x, int y, const QString& text) {
  QRect rect(x, y, 0, 0);
  const QSize size = TextExtent(text);
  rect.setSize(size);
  GRDrawText(*buffer_, text, TextLevel(), 0, rect, ForeColor32);
}

// No points draw nothing, and a single closed point becomes one pixel. A styled line goes through
// the stipple, a solid one through GRPolygonDraw.
void TGR32ShapePainter::Outline(const std::vector<QPoint>& points, bool closed) {
  if (points.empty()) return;
  if (points.size() == 1 && closed) {
    buffer_->SetPixel(points[0].x(), points[0].y(), ForeColor32);
    return;
  }
  buffer_->PenColor = ForeColor32;
  if (style_ != lnSolid) {
    // Starts the dash pattern afresh, so it does not depend on what was drawn before.
    buffer_->ResetStippleCounter();
    buffer_->PolylineStippled(ToFixed(points), closed);
  } else {
    GRPolygonDraw(*buffer_, ToFixed(points), ForeColor32, fmAlternate, closed, OutlineFlags());
  }
}

void TGR32ShapePainter::LineTo(int x, int y, int thickness) {
  buffer_->PenColor = ForeColor32;
  const QPoint to(x, y);
  if (thickness == 1) {
    Outline({current_, to}, false);
    current_ = to;
    return;
  }
  // Other thicknesses are filled as a polygon around the line, in ForeColor32 and without regard
  // to style_.
  TDoublePtList corners;
  ThickLinePolygon(current_, to, thickness, corners);
  FixedPoints band;
  for (int i = 0; i < corners.Count(); ++i) band.push_back(FixedPointOf(corners.GetX(i), corners.GetY(i)));
  GRPolygonDraw(*buffer_, band, ForeColor32, fmAlternate, true, FillFlags());
}

void TGR32ShapePainter::FrameRect(int x1, int y1, int x2, int y2) {
  // Like FillRect, the frame lies inside the rectangle (right and bottom excluded), in
  // whole pixels: handles and bands stay crisp whatever the antialiasing.
  OrderRect(x1, y1, x2, y2);
  // An empty rectangle would otherwise put its far corner at x2 - 1, left of x1, and still leave a
  // mark.
  if (x2 <= x1 || y2 <= y1) return;
  const QPoint a(x1, y1);
  const QPoint b(x2 - 1, y2 - 1);
  GRPolygonDraw(*buffer_, ToFixed({a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y())}), ForeColor32, fmAlternate, true, 0);
}

void TGR32ShapePainter::FillRect(int x1, int y1, int x2, int y2) {
  OrderRect(x1, y1, x2, y2);
  buffer_->FillRect(x1, y1, x2, y2, BackColor32);
}

// The start angle, in degrees and cut to a whole number, picks the corner of the box that serves
// as the ellipse's centre; the box sides are the radii. For 90 and the box (10, 20)-(50, 80) the
// centre is (50, 80), with radii 40 and 60. Other starts, 360 included, draw nothing.
void TGR32ShapePainter::Arc(int x1, int y1, int x2, int y2, double startAngle, double endAngle) {
  OrderRect(x1, y1, x2, y2);
  QPoint centre;
  switch (static_cast<int>(startAngle)) {
    case 0: centre = QPoint(x1, y2); break;
    case 90: centre = QPoint(x2, y2); break;
    case 180: centre = QPoint(x2, y1); break;
    case 270: centre = QPoint(x1, y1); break;
    default: return;  // no corner to centre on
  }
  GRDrawArc(*buffer_, FixedPointOfInt(centre.x(), centre.y()), FixedFromInt(x2 - x1), ForeColor32, OutlineFlags(),
            endAngle * kShapeDegToRad, startAngle * kShapeDegToRad, FixedFromInt(y2 - y1));
}

void TGR32ShapePainter::Ellipse(int x1, int y1, int x2, int y2) {
  GRDrawEllipse(*buffer_, NormalisedRect(x1, y1, x2, y2), ForeColor32, OutlineFlags());
}

void TGR32ShapePainter::FilledEllipse(int x1, int y1, int x2, int y2) {
  GRDrawEllipse(*buffer_, NormalisedRect(x1, y1, x2, y2), BackColor32, FillFlags());
  // Outlined after the fill, so that the fill does not cover the border.
  Ellipse(x1, y1, x2, y2);
}

void TGR32ShapePainter::Polyline(const std::vector<QPoint>& points) { Outline(points, false); }

void TGR32ShapePainter::Polygon(const std::vector<QPoint>& points) { Outline(points, true); }

void TGR32ShapePainter::FilledPolygon(const std::vector<QPoint>& points) {
  // One point has no area to fill, but Outline still sets its pixel.
  if (points.size() > 1) buffer_->FillPolygons({ToFixed(points)}, BackColor32, fmAlternate, AntialiasShapes);
  Outline(points, true);
}

void TGR32ShapePainter::DrawFormula(int x, int y, TQXEqDocument& formula) {
  if (buffer_->Empty()) return;
  QPainter& painter = buffer_->Painter();
  // The hints set for the formula must not leak into later drawing on this shared painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, AntialiasText);
  painter.setRenderHint(QPainter::TextAntialiasing, AntialiasText);
  {
    // The inner block destroys the origin shift and then the canvas before the painter's state is
    // restored.
    Canvas canvas(painter);
    canvas.setPen(CanvasPen{static_cast<quint32>(ForeColor())});
    canvas.setBrush(CanvasBrush{0xFFFFFF, CanvasBrush::Clear});
    CanvasOriginShift shift(canvas, x, y);
    formula.Draw(canvas);
  }
  painter.restore();
}

void TGR32ShapePainter::DrawImage(int x, int y, const QImage& image) { buffer_->BlendImage(x, y, image); }

void TGR32ShapePainter::StretchDrawImage(const QRect& rect, const QImage& image) {
  if (buffer_->Empty() || image.isNull() || rect.isEmpty()) return;
  QPainter& painter = buffer_->Painter();
  painter.save();
  // Source mode replaces the target pixels, alpha included, so transparent parts of the picture
  // overwrite what lies beneath instead of letting it show through.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, AntialiasShapes);
  painter.drawImage(rect, image);
  painter.restore();
}

}  // namespace krv::fig
