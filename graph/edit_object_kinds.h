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

  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;
  // The ends on the graph border when infinite, else the two points.
  TQXGraphPtArray GetDrawnPoints() override;
  // 100 points from one drawn end to the other.
  TQXGraphPtArray GetPoints() override;
  void MidPt(Variant& result) override;
  double XAt(double y) override;
  double YAt(double x) override;
  void PassesThrough(const Variant& x, const Variant& y, Variant& result) override;
  void SideTest(int kind, const Variant& arg, Variant& result) override;
  // Rise over run of the two points; a vertical line raises FloatError.
  double Slope() const;

 protected:
  void CollectPropTables(std::vector<TKRVPropTable>& tables) const override;
  // The names of the line table; false for others.
  bool GetLineProperty(const QString& propName, const Variant& args, Variant& result);
};

// A segment from its tail (point 0) to its head ("arrow1").
class TKRVXYGraphEditArrow1 : public TKRVXYGraphEditLine {
 public:
  explicit TKRVXYGraphEditArrow1(EditObjectContext* context);
  int ObjectCode() const override { return gkArrow; }
  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;

 protected:
  void CollectPropTables(std::vector<TKRVPropTable>& tables) const override;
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

  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;
  // The chain resampled to about 100 points spaced by normalised length.
  TQXGraphPtArray GetPoints() override;
  // Every inner point within 0.0001 (normalised) of the chord.
  bool IsStraight() override;
  // The segment from the first to the last point, as a line edit object.
  std::unique_ptr<TKRVXYGraphEditLine> ChordLine() const;

 protected:
  void CollectPropTables(std::vector<TKRVPropTable>& tables) const override;
};

// Centre (point 0) and a point on the circle ("circle").
class TKRVXYGraphEditCircle : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditCircle(EditObjectContext* context);
  int ObjectCode() const override { return gkCircle; }

  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;
  void PassesThrough(const Variant& x, const Variant& y, Variant& result) override;
  void SideTest(int kind, const Variant& arg, Variant& result) override;
  void IsTangentTo(const Variant& args, Variant& result) override;
  TQXGraphPt Center() const { return GetPoint(0).GetXY(); }
  double Radius() const;

 protected:
  void CollectPropTables(std::vector<TKRVPropTable>& tables) const override;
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

  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;
  // The parabola sampled inside the graph range.
  TQXGraphPtArray GetPoints() override;
  double XAt(double y) override;
  double YAt(double x) override;
  void PassesThrough(const Variant& x, const Variant& y, Variant& result) override;
  void SideTest(int kind, const Variant& arg, Variant& result) override;
  void IsTangentTo(const Variant& args, Variant& result) override;

  TQXGraphPt Vertex() const { return GetPoint(0).GetXY(); }
  TQXGraphPt Through() const { return GetPoint(1).GetXY(); }
  // The focal length p of y = (x - h)^2 / 4p + k (x and y exchanged sideways); two
  // equal points raise FloatError.
  double Focal() const;
  // Flat: the curve is the line y = V.y; plumb: the vertical ray through V.
  bool IsLevelPair() const;
  bool IsPlumbPair() const;
  bool IsDegenerate() const { return IsLevelPair() || IsPlumbPair(); }
  bool OpensUp() const;
  bool OpensDown() const;
  bool OpensLeft() const;
  bool OpensRight() const;

 protected:
  void CollectPropTables(std::vector<TKRVPropTable>& tables) const override;
};

// One point ("point").
class TKRVXYGraphEditPoint : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditPoint(EditObjectContext* context);
  int ObjectCode() const override { return gkPoint; }
  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;
  void SideTest(int kind, const Variant& arg, Variant& result) override;

 protected:
  void CollectPropTables(std::vector<TKRVPropTable>& tables) const override;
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
  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;
  void SaveToXML(xml::Element& element) const override;
  void LoadFromXML(const xml::Element& element) override;
};

class TKRVXYGraphEditTriangle : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditTriangle(EditObjectContext* context);
  int ObjectCode() const override { return gkTriangle; }
  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;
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
  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;
  // A, (A.x, B.y), B, (B.x, A.y); its points stay the diagonal A-B.
  TQXGraphPtArray GetVertices() override;
};

// A curve through three points ("curve3").
class TKRVXYGraphEditCurve3 : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditCurve3(EditObjectContext* context);
  int ObjectCode() const override { return gkCurve3; }
  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;
  // 100 samples of the curve through the three points.
  TQXGraphPtArray GetPoints() override;
  bool IsConcave() override;
  bool IsConvex() override;
  bool IsInvertedUShaped() const;
  bool IsUShaped() const;

 protected:
  void CollectPropTables(std::vector<TKRVPropTable>& tables) const override;
};

// A spline y(x) through its points ("Curve4").
class TKRVXYGraphEditCurve4 : public TKRVXYGraphEditObject {
 public:
  explicit TKRVXYGraphEditCurve4(EditObjectContext* context);
  int ObjectCode() const override { return gkCurve4; }
  void GetProperty(const QString& propName, const Variant& args, Variant& result) override;
  // 100 samples of the spline from its first to its last knot.
  TQXGraphPtArray GetPoints() override;
  bool IsConcave() override;
  bool IsConvex() override;
  bool IsInvertedUShaped() const;
  bool IsUShaped() const;

 protected:
  void CollectPropTables(std::vector<TKRVPropTable>& tables) const override;
};

}  // namespace krv
