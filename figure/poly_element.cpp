/*
 * Stores vertices as fractions of their bounding box, with the box's size in the scales, and
 * converts them to and from world, window and XML form. Drawn or edited points pass through
 * Normalise, while points from XML are taken as fractions already. Painting lets the base class's
 * Paint work on the matrix first, then maps the vertices to pixels; hit testing maps them to world
 * coordinates and compares there. Polygon and polyline share the storage and differ in fill,
 * written attributes and hit rule.
 */
#include "figure/poly_element.h"

#include <algorithm>
#include <cmath>

#include "core/float_checks.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"
#include "figure/box_elements.h"
#include "figure/figure_keywords.h"
#include "figure/viewport.h"
#include "graph/plane_geometry.h"

namespace krv::fig {

namespace {

struct Box {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// An empty list gives an inverted box (1e300 down to -1e300), so callers must deal with zero
// points before using the result.
Box BoundsOf(const TDoublePtList& points) {
  Box box{1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i < points.Count(); ++i) {
    box.xmin = std::min(box.xmin, points.GetX(i));
    box.xmax = std::max(box.xmax, points.GetX(i));
    box.ymin = std::min(box.ymin, points.GetY(i));
    box.ymax = std::max(box.ymax, points.GetY(i));
  }
  return box;
}

}  // namespace

// Points (2,1), (6,1), (6,3) have a 4 by 2 box: they are stored as (0,0), (1,0), (1,1), the scales
// become 4 and 2, and (2,1) is returned. On an axis with an extent of 1e-6 or less each coordinate
// becomes 0, which avoids dividing by almost nothing.
QPointF TPolyElement::Normalise(const TDoublePtList& points) {
  const Box box = BoundsOf(points);
  const double width = box.xmax - box.xmin;
  const double height = box.ymax - box.ymin;
  // The fractions are collected in a separate list, so `points` stays readable until the last one
  // is computed.
  TDoublePtList unit;
  for (int i = 0; i < points.Count(); ++i)
    unit.AddXY(width > 1e-6 ? (points.GetX(i) - box.xmin) / width : 0,
               height > 1e-6 ? (points.GetY(i) - box.ymin) / height : 0);
  SetScale(width, height);
  points_ = std::move(unit);
  return QPointF(box.xmin, box.ymin);
}

void TPolyElement::SetLocalPoints(const TDoublePtList& points) { points_ = points; }

void TPolyElement::SetPointsFromDrawing(const TDoublePtList& points, QPointF& origin) {
  // The pivot is read in world coordinates before scales and vertices change, and put back at the
  // end.
  const QPointF pivot = GetInsertionPointWorld();
  if (points.Count() == 0) {
    points_ = TDoublePtList();
    SetScaleX(QStringLiteral("0"));
    SetScaleY(QStringLiteral("0"));
    origin = QPointF(0, 0);
  } else {
    origin = Normalise(points);
  }
  MoveInsertionPoint(pivot.x(), pivot.y());
}

void TPolyElement::GetWorldPoints(TDoublePtList& points) {
  TMatrix p;
  GetParentMatrix(p);
  MultiplyMatrix(p);
  points = TDoublePtList();
  for (int i = 0; i < points_.Count(); ++i) {
    double x = 0, y = 0;
    TransformPoint(p, x, y, points_.GetX(i), points_.GetY(i));
    points.AddXY(x, y);
  }
}

// Keeps the element's position while the box around it changes, by expressing that position as a
// fraction of the new box. If the box spans x from 10 to 30 and the position is 15, the origin
// becomes (15 - 10) / 20 = 0.25. An empty list returns before the element is touched.
void TPolyElement::SetWorldPoints(TDoublePtList& points) {
  TMatrix p;
  GetParentMatrix(p);
  InvertMatrix(p);
  for (int i = 0; i < points.Count(); ++i) {
    double x = 0, y = 0;
    TransformPoint(p, x, y, points.GetX(i), points.GetY(i));
    points.SetX(i, x);
    points.SetY(i, y);
  }
  if (points.Count() == 0) return;
  const Box box = BoundsOf(points);
  const double width = box.xmax - box.xmin;
  const double height = box.ymax - box.ymin;
  double rx = 0;
  double ry = 0;
  // A flat axis has no usable fraction, so the position moves onto the box and the origin on that
  // axis stays 0.
  if (width <= 1e-6) {
    SetPositionX(box.xmin);
  } else {
    rx = (PositionX() - box.xmin) / width;
  }
  if (height <= 1e-6) {
    SetPositionY(box.ymin);
  } else {
    ry = (PositionY() - box.ymin) / height;
  }
  Normalise(points);
  SetOriginX(rx);
  SetOriginY(ry);
}

// The result refers to a buffer that the next call on the same element overwrites, so use it at
// once or copy it. The count is checked before the buffer grows.
const std::vector<QPoint>& TPolyElement::WindowPoints(const TViewPort& viewport, const TMatrix& p) {
  if (points_.Count() > kMaxWindowPoints) RaiseRangeError();
  window_.resize(static_cast<size_t>(points_.Count()));
  for (int i = 0; i < points_.Count(); ++i)
    window_[static_cast<size_t>(i)] = WindowPoint(viewport, p, points_.GetX(i), points_.GetY(i));
  return window_;
}

void TPolyElement::ReadStyleAndSize(const xml::Element& e) {
  SetScaleX(XmlStrDef(e.attributeNoCase(u"width"), QStringLiteral("0")));
  SetScaleY(XmlStrDef(e.attributeNoCase(u"height"), QStringLiteral("0")));
  ForeColor = XmlStrToColor(e.attributeNoCase(u"color"), rtl::clBlack);
  Style = static_cast<TLineStyle>(Keywords.Read(u"style", e.attributeNoCase(u"style"), LineStyleWords(), lnSolid));
}

void TPolyElement::ReadAttributes(const xml::Element& e) {
  ReadPlacement(e);
  ReadStyleAndSize(e);
  TDoublePtList points;
  for (const xml::Element& child : e.childElements()) {
    if (SameXmlName(child.name(), "point"))
      points.AddXY(XmlStrToFloat(child.attributeNoCase(u"x"), 0), XmlStrToFloat(child.attributeNoCase(u"y"), 0));
    else
      UnreadPartsScope::KeepChild(child);
  }
  // The points are not normalised again: they are fractions already, and the width and height read
  // above hold the size. WritePoints writes the same fractions.
  SetLocalPoints(points);
}

void TPolyElement::WritePoints(xml::Element& e) {
  for (int i = 0; i < points_.Count(); ++i) {
    xml::Element point = e.appendElement(QStringLiteral("point"));
    point.setAttribute(QStringLiteral("x"), CoordText(points_.GetX(i)));
    point.setAttribute(QStringLiteral("y"), CoordText(points_.GetY(i)));
  }
}

// --- polygon

void TPolygonElement::ReadAttributes(const xml::Element& e) {
  TPolyElement::ReadAttributes(e);
  BackColor = XmlStrToColor(e.attributeNoCase(u"backcolor"), rtl::clWhite);
  FillStyle =
      static_cast<TElementFillStyle>(Keywords.Read(u"fill", e.attributeNoCase(u"fill"), FillStyleWords(), fUnfilled));
}

void TPolygonElement::WriteAttributes(xml::Element e) {
  WritePlacement(e);
  e.setAttribute(QStringLiteral("color"), rtl::ColorToString(ForeColor));
  e.setAttribute(QStringLiteral("backcolor"), rtl::ColorToString(BackColor));
  Keywords.Write(e, u"fill", FillStyleWords(), FillStyle);
  e.setAttribute(QStringLiteral("width"), ScaleX());
  e.setAttribute(QStringLiteral("height"), ScaleY());
  Keywords.Write(e, u"style", LineStyleWords(), Style);
  WritePoints(e);
}

void TPolygonElement::Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) {
  if (!Visible) return;
  TAbstractElement::Paint(painter, viewport, p);
  const std::vector<QPoint>& points = WindowPoints(viewport, p);
  painter.SetForeColor(ForeColor);
  painter.SetBackColor(BackColor);
  painter.SetLineStyle(Style);
  // Only fSolid fills; with another fill style just the outline is drawn.
  if (FillStyle == fSolid) {
    painter.FilledPolygon(points);
  } else {
    painter.Polygon(points);
  }
  painter.SetLineStyle(lnSolid);
}

// The inside counts as a hit whatever the fill style, so an unfilled polygon can be picked by its
// interior too.
bool TPolygonElement::HitTest(const TViewPort&, TMatrix& p, double x, double y) {
  MultiplyMatrix(p);
  TDoublePtList world;
  for (int i = 0; i < Points().Count(); ++i) {
    double wx = 0, wy = 0;
    TransformPoint(p, wx, wy, Points().GetX(i), Points().GetY(i));
    world.AddXY(wx, wy);
  }
  return world.PointInPolygon(x, y);
}

// --- polyline

TPolylineElement::TPolylineElement() { brush_.reset(); }

void TPolylineElement::WriteAttributes(xml::Element e) {
  WritePlacement(e);
  e.setAttribute(QStringLiteral("color"), rtl::ColorToString(ForeColor));
  e.setAttribute(QStringLiteral("width"), ScaleX());
  e.setAttribute(QStringLiteral("height"), ScaleY());
  Keywords.Write(e, u"style", LineStyleWords(), Style);
  WritePoints(e);
}

void TPolylineElement::Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) {
  if (!Visible) return;
  TAbstractElement::Paint(painter, viewport, p);
  const std::vector<QPoint>& points = WindowPoints(viewport, p);
  painter.SetForeColor(ForeColor);
  painter.SetLineStyle(Style);
  painter.Polyline(points);
  painter.SetLineStyle(lnSolid);
}

bool TPolylineElement::HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) {
  MultiplyMatrix(p);
  if (Points().Count() < 2) return false;
  // The reach is the pen width plus 2 pixels, measured as a diagonal in world units. With a pen of
  // 1 and pixels 0.1 units wide and high, that is hypot(0.3, 0.3), about 0.42.
  const int w = (pen_ ? pen_->Width : 1) + 2;
  const QPointF v = viewport.WindowSizeToWorld(w, w);
  const double tolerance = std::hypot(v.x(), v.y());
  double px = 0, py = 0;
  TransformPoint(p, px, py, Points().GetX(0), Points().GetY(0));
  for (int i = 1; i < Points().Count(); ++i) {
    double qx = 0, qy = 0;
    TransformPoint(p, qx, qy, Points().GetX(i), Points().GetY(i));
    const double dx = qx - px;
    const double dy = qy - py;
    const double d2 = dx * dx + dy * dy;
    // A repeated vertex makes a segment of length zero, which has no direction and would divide by
    // zero, so it is skipped.
    if (d2 > 0) {
      const double t = ((x - px) * dx + (y - py) * dy) / d2;
      // `t` tells where the perpendicular from the point meets the segment, 0 at its start and 1
      // at its end; beyond that range this segment is not hit. For (0,0) to (4,0) and the point
      // (1, 0.2), `t` is 4 / 16 = 0.25 and the distance 0.8 / 4 = 0.2.
      if (t >= 0 && t <= 1 && std::fabs((py - y) * dx - (px - x) * dy) / std::sqrt(d2) <= tolerance) return true;
    }
    px = qx;
    py = qy;
  }
  return false;
}

}  // namespace krv::fig
