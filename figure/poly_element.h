#pragma once

#include "figure/element.h"
#include "graph/point_list.h"

namespace krv::fig {

// Point-list elements: vertices kept in unit coordinates relative to their bounding
// box, which the scales stretch back to size; they move, turn and scale as every
// other element.
class TPolyElement : public TAbstractElement {
 public:
  TLineStyle Style = lnSolid;

  const TDoublePtList& Points() const { return points_; }
  // Replaces the vertices with unit-coordinate points (as read from XML).
  void SetLocalPoints(const TDoublePtList& points);
  // Takes points drawn in the owner's coordinates: sets the scales and vertices, keeps
  // the pivot where it was, and returns the box's lower-left corner as `origin`.
  void SetPointsFromDrawing(const TDoublePtList& points, QPointF& origin);
  // The vertices in world coordinates.
  void GetWorldPoints(TDoublePtList& points);
  // Takes world points (mapped in place into the owner's coordinates).
  void SetWorldPoints(TDoublePtList& points);

  void ReadAttributes(const xml::Element& element) override;
  bool ReadsChildElements() const override { return true; }

 protected:
  // "point" children with "x" and "y".
  void WritePoints(xml::Element& element);
  // The vertices under the accumulated matrix, in window pixels.
  const std::vector<QPoint>& WindowPoints(const TViewPort& viewport, const TMatrix& p);
  void ReadStyleAndSize(const xml::Element& element);

 private:
  // Stores the points normalised into their bounding box and the box's size as the
  // scales; returns the box's lower-left corner.
  QPointF Normalise(const TDoublePtList& points);

  TDoublePtList points_;
  std::vector<QPoint> window_;
};

// A closed polygon, outlined in a stroke pattern and maybe filled; hit inside.
class TPolygonElement : public TPolyElement {
 public:
  QString GetBaseName() const override { return QStringLiteral("Polygon"); }
  QString ElementTag() const override { return QStringLiteral("polygon"); }
  void ReadAttributes(const xml::Element& element) override;
  void WriteAttributes(xml::Element element) override;
  void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) override;
  bool HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) override;
};

// An open polyline; hit near its segments.
class TPolylineElement : public TPolyElement {
 public:
  TPolylineElement();
  QString GetBaseName() const override { return QStringLiteral("Polyline"); }
  QString ElementTag() const override { return QStringLiteral("polyline"); }
  void WriteAttributes(xml::Element element) override;
  void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) override;
  bool HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) override;
};

}  // namespace krv::fig
