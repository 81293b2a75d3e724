/*
 * Reads, writes, paints and hit-tests rectangles, quarter arcs and ellipses that live in a unit
 * box and reach the window through the matrix given to painting. Attribute reading and writing
 * mirror each other, so a name or default changed on one side needs the same change on the other.
 * Each paint returns early when the element is hidden, then runs the base paint, converts unit-box
 * points to window points and hands the outline to the painter. The ellipse alone takes its size
 * and angle back out of the matrix, to choose between a line, an upright ellipse and a polygon.
 */
#include "figure/box_elements.h"

#include <cmath>
#include <numbers>

#include "core/float_checks.h"
#include "document/xml_readers.h"
#include "figure/figure_keywords.h"
#include "figure/viewport.h"

namespace krv::fig {

namespace {

// "color", "backcolor" and "fill" of filled shapes.
void ReadFill(TAbstractElement& element, const xml::Element& e) {
  // Missing attributes give a black outline, a white back colour and no fill.
  element.ForeColor = XmlStrToColor(e.attributeNoCase(u"color"), rtl::clBlack);
  element.BackColor = XmlStrToColor(e.attributeNoCase(u"backcolor"), rtl::clWhite);
  element.FillStyle = static_cast<TElementFillStyle>(
      element.Keywords.Read(u"fill", e.attributeNoCase(u"fill"), FillStyleWords(), fUnfilled));
}

void WriteFill(const TAbstractElement& element, xml::Element& e) {
  e.setAttribute(QStringLiteral("color"), rtl::ColorToString(element.ForeColor));
  e.setAttribute(QStringLiteral("backcolor"), rtl::ColorToString(element.BackColor));
  element.Keywords.Write(e, u"fill", FillStyleWords(), element.FillStyle);
}

}  // namespace

// Fill and outline play no part: an unfilled shape is hit in its middle, and an ellipse or arc
// also in the box corners outside its curve.
bool TBoxElement::HitTest(const TViewPort&, TMatrix& p, double x, double y) { return HitTestUnitBox(p, x, y); }

void TBoxElement::ReadSize(const xml::Element& e) {
  // The sizes are handed on as text, without being converted to numbers here.
  SetScaleX(XmlStrDef(e.attributeNoCase(u"width"), QStringLiteral("0")));
  SetScaleY(XmlStrDef(e.attributeNoCase(u"height"), QStringLiteral("0")));
}

void TBoxElement::WriteSize(xml::Element& e) {
  e.setAttribute(QStringLiteral("width"), ScaleX());
  e.setAttribute(QStringLiteral("height"), ScaleY());
}

// --- rectangle

void TRectangleElement::ReadAttributes(const xml::Element& e) {
  ReadPlacement(e);
  ReadAngle(e);
  ReadSize(e);
  ReadFill(*this, e);
  Style = static_cast<TLineStyle>(Keywords.Read(u"style", e.attributeNoCase(u"style"), LineStyleWords(), lnSolid));
}

void TRectangleElement::WriteAttributes(xml::Element e) {
  WritePlacement(e);
  e.setAttribute(QStringLiteral("angle"), Rotation());
  WriteSize(e);
  WriteFill(*this, e);
  Keywords.Write(e, u"style", LineStyleWords(), Style);
}

void TRectangleElement::Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) {
  if (!Visible) return;
  TAbstractElement::Paint(painter, viewport, p);
  // The corners go round the box in order; swapping two neighbours would make the outline cross
  // itself.
  const std::vector<QPoint> corners{WindowPoint(viewport, p, 0, 0), WindowPoint(viewport, p, 1, 0),
                                    WindowPoint(viewport, p, 1, 1), WindowPoint(viewport, p, 0, 1)};
  painter.SetBackColor(BackColor);
  painter.SetForeColor(ForeColor);
  painter.SetLineStyle(Style);
  if (FillStyle == fSolid) {
    painter.FilledPolygon(corners);
  } else {
    painter.Polygon(corners);
  }
  // The arc and the ellipse set no line style of their own, so a pattern left on the painter would
  // carry over to them.
  painter.SetLineStyle(lnSolid);
}

// --- quarter arc

void TArcElement::ReadAttributes(const xml::Element& e) {
  ReadPlacement(e);
  ReadAngle(e);
  ReadSize(e);
  // Only the outline colour is stored for an arc; its back colour is neither read nor written.
  ForeColor = XmlStrToColor(e.attributeNoCase(u"color"), rtl::clBlack);
}

void TArcElement::WriteAttributes(xml::Element e) {
  WritePlacement(e);
  e.setAttribute(QStringLiteral("angle"), Rotation());
  WriteSize(e);
  e.setAttribute(QStringLiteral("color"), rtl::ColorToString(ForeColor));
}

void TArcElement::Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) {
  if (!Visible) return;
  TAbstractElement::Paint(painter, viewport, p);
  const QPoint a = WindowPoint(viewport, p, 0, 0);
  const QPoint b = WindowPoint(viewport, p, 1, 1);
  painter.SetBackColor(BackColor);
  painter.SetForeColor(ForeColor);
  // The direction from a to b picks the quarter, so a turn shows only through where these two
  // points land. With a = (10,50) and b = (40,20), b is right and up: the box is (10,20)-(40,50)
  // and the arc runs from 270 to 360.
  const bool right = a.x() < b.x();
  const bool down = a.y() < b.y();
  const double start = right ? (down ? 0 : 270) : (down ? 90 : 180);
  painter.Arc(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()), start,
              start + 90);
}

// --- ellipse

void TEllipseElement::ReadAttributes(const xml::Element& e) {
  ReadPlacement(e);
  ReadAngle(e);
  ReadSize(e);
  ReadFill(*this, e);
}

void TEllipseElement::WriteAttributes(xml::Element e) {
  WritePlacement(e);
  e.setAttribute(QStringLiteral("angle"), Rotation());
  WriteSize(e);
  WriteFill(*this, e);
}

void TEllipseElement::Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) {
  if (!Visible) return;
  TAbstractElement::Paint(painter, viewport, p);
  double angle = 0, sx = 0, sy = 0;
  DecomposeMatrix(p, angle, sx, sy);
  const QPoint extent = viewport.WorldSizeToWindow(sx, sy);
  const int w = extent.x();
  const int h = extent.y();
  const QPoint c = WindowPoint(viewport, p, 0.5, 0.5);
  painter.SetBackColor(BackColor);
  painter.SetForeColor(ForeColor);
  // An ellipse with no width or height in whole pixels is drawn as a line between opposite box
  // corners; this also keeps zero axes away from the divisions below.
  if (w == 0 || h == 0) {
    const QPoint from = WindowPoint(viewport, p, 0, 0);
    const QPoint to = WindowPoint(viewport, p, 1, 1);
    painter.MoveTo(from.x(), from.y());
    painter.LineTo(to.x(), to.y(), 1);
    return;
  }
  const double quarters = angle / 90;
  // Equal extents make a circle, which no angle changes; otherwise the angle must be a multiple of
  // 90 degrees within the tolerance.
  if (std::abs(w) == std::abs(h) || std::fabs(quarters - std::round(quarters)) <= 1e-6) {
    // An odd number of quarter turns exchanges the sides: w = 40, h = 20 at 90 degrees is drawn 20
    // wide and 40 high.
    const bool swapped = RoundToInt32(quarters) % 2 != 0;
    const int bw = swapped ? h : w;
    const int bh = swapped ? w : h;
    const int left = c.x() - bw / 2;
    const int top = c.y() - bh / 2;
    if (FillStyle == fSolid) {
      painter.FilledEllipse(left, top, left + bw, top + bh);
    } else {
      painter.Ellipse(left, top, left + bw, top + bh);
    }
    return;
  }
  // Extents can be negative; the curve is symmetric, so their signs are dropped.
  const double a = std::fabs(w * 0.5);
  const double b = std::fabs(h * 0.5);
  double e = 0;
  double phase = 0;
  int n = 0;
  if (a > b) {
    e = std::sqrt(a * a - b * b) / a;
    // The point count follows the shorter half-axis: 50 pixels give 52 points, and 15 pixels give
    // 16, raised to 20 below.
    n = RoundToInt32(std::numbers::pi * b / 3);
  } else {
    e = std::sqrt(b * b - a * a) / b;
    // Starts the walk at an end of the vertical half-axis when that is the longer one, so the
    // point spacing below works alike in both cases.
    phase = std::numbers::pi / 2;
    n = RoundToInt32(std::numbers::pi * a / 3);
  }
  n = std::max(n, 20);
  if (n > kMaxWindowPoints) RaiseRangeError();
  // The buffer is replaced when too small or more than twice the need, as resizing alone would
  // never give memory back. The spare quarter lets a slowly growing ellipse repaint without
  // allocating: room for 125 points serves counts from 62 to 125.
  if (static_cast<int>(points_.capacity()) < n || n < static_cast<int>(points_.capacity()) / 2) {
    points_ = std::vector<QPoint>();
    points_.reserve(static_cast<size_t>(RoundToInt32(1.25 * n)));
  }
  points_.resize(static_cast<size_t>(n));
  const double theta = angle * std::numbers::pi / 180;
  const double ct = std::cos(theta);
  const double st = std::sin(theta);
  for (int i = 0; i < n; ++i) {
    const double v = i * 2 * std::numbers::pi / n;
    // The sine term shortens the steps near the ends of the longer axis, where the curve bends
    // most, and lengthens them along the flat sides.
    const double v1 = v - e * 0.25 * std::sin(2 * v) - phase;
    points_[static_cast<size_t>(i)] =
        QPoint(c.x() + RoundToInt32(ct * a * std::cos(v1) + st * b * std::sin(v1)),
               c.y() + RoundToInt32(ct * b * std::sin(v1) - st * a * std::cos(v1)));
  }
  if (FillStyle == fSolid) {
    painter.FilledPolygon(points_);
  } else {
    painter.Polygon(points_);
  }
}

}  // namespace krv::fig
