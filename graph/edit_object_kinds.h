#pragma once

#include "graph/edit_object.h"
#include "graph/graph_objects.h"

namespace krv {

// A line through two points across the graph ("line"); the arrows are its segments.
class TKRVXYGraphEditLine : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditLine(EditObjectContext* context);
  bool Infinite = true;
  int ObjectCode() const override { return gkLine; }
};

// A segment from its tail (point 0) to its head ("arrow1").
class TKRVXYGraphEditArrow1 : public TKRVXYGraphEditLine {
 public:
  explicit TKRVXYGraphEditArrow1(EditObjectContext* context);
  int ObjectCode() const override { return gkArrow; }
};

// A segment with a head at both ends ("arrow2").
class TKRVXYGraphEditArrow2 : public TKRVXYGraphEditLine {
 public:
  explicit TKRVXYGraphEditArrow2(EditObjectContext* context);
  int ObjectCode() const override { return gkDblArrow; }
};

// An open chain of segments ("polyline"); also the form authored plots take for rules.
class TKRVXYGraphEditPolyline : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditPolyline(EditObjectContext* context);
  int ObjectCode() const override { return gkPolyline; }
};

// Centre (point 0) and a point on the circle ("circle").
class TKRVXYGraphEditCircle : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditCircle(EditObjectContext* context);
  int ObjectCode() const override { return gkCircle; }
};

// Vertex (point 0) and a point on the curve ("parabola"), opening up or down
// (Orientation 0) or left or right (1).
class TKRVXYGraphEditParabola : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditParabola(EditObjectContext* context);
  TParabolaType Orientation = ptUpDown;
  int ObjectCode() const override { return Orientation == ptLeftRight ? gkParabolaLeftRight : gkParabolaUpDown; }
  void SaveToXML(xml::Element& element) const override;
  void LoadFromXML(const xml::Element& element) override;
};

// One point ("point").
class TKRVXYGraphEditPoint : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditPoint(EditObjectContext* context);
  int ObjectCode() const override { return gkPoint; }
};

// A shaded region around its seed point ("region"), always pale yellow.
class TKRVXYGraphEditRegion : public TKRVXYGraphEditPoint {
 public:
  static constexpr rtl::Color kRegionColor = rtl::RGB(255, 255, 166);
  explicit TKRVXYGraphEditRegion(EditObjectContext* context);
  int ObjectCode() const override { return gkRegion; }
  void LoadFromXML(const xml::Element& element) override;
};

// A text at its anchor point ("text").
class TKRVXYGraphEditText : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditText(EditObjectContext* context);
  QString Text;
  int ObjectCode() const override { return gkText; }
  IEditableGraphObject* CreateGraphObject(TGraphManager& manager) override;
  void SaveToXML(xml::Element& element) const override;
  void LoadFromXML(const xml::Element& element) override;
};

class TKRVXYGraphEditTriangle : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditTriangle(EditObjectContext* context);
  int ObjectCode() const override { return gkTriangle; }
};

// The corners in order; the closing side is not part of its points ("polygon").
class TKRVXYGraphEditPolygon : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditPolygon(EditObjectContext* context);
  int ObjectCode() const override { return gkPolygon; }
};

// Two opposite corners ("rectangle"); read with the default blue it turns green.
class TKRVXYGraphEditRectangle : public TKRVXYGraphEditObject {
 public:
  static constexpr rtl::Color kRectangleColor = rtl::RGB(60, 224, 112);
  explicit TKRVXYGraphEditRectangle(EditObjectContext* context);
  int ObjectCode() const override { return gkRectangle; }
  void LoadFromXML(const xml::Element& element) override;
};

// A curve through three points ("curve3").
class TKRVXYGraphEditCurve3 : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditCurve3(EditObjectContext* context);
  int ObjectCode() const override { return gkCurve3; }
};

// A spline y(x) through its points ("Curve4").
class TKRVXYGraphEditCurve4 : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditCurve4(EditObjectContext* context);
  int ObjectCode() const override { return gkCurve4; }
};

}  // namespace krv
