#pragma once

#include <QPointer>

#include "graph/drawable_geometry.h"
#include "graph/editable_graph_object.h"
#include "graph/graph_part.h"
#include "graph/graph_region.h"
#include "graph/object_list.h"

namespace krv {

class TGraphObjectLabel;

// Kind codes of the drawn objects (what GetObjectType answers and the factory makes).
enum TGraphObjectKind {
  gkLine = 0,
  gkCircle = 1,
  gkParabolaUpDown = 2,
  gkParabolaLeftRight = 3,
  gkPoint = 4,
  gkTriangle = 5,
  gkRectangle = 6,
  gkCurve3 = 7,
  gkCurve4 = 8,
  gkArrow = 9,
  gkDblArrow = 10,
  gkText = 11,
  gkRegion = 12,
  gkPolygon = 13,
  gkPolyline = 14,
};

// What every drawn object shares, over the graph part it is (a plot or a region): its
// points, the editing flags, and its optional label.
template <class Part>
class TEditableGraphPart : public Part, public IEditableGraphObject {
 public:
  explicit TEditableGraphPart(QObject* owner) : Part(owner) {}

  const TQXObjectList<TQXGraphExprPt>& Points() const { return points_; }
  // The points' values now (raises when a text does not evaluate).
  TQXGraphPtArray PointValues() const;
  void ClearPoints();

  int GetPointCount() const override { return points_.Count(); }
  TQXGraphExprPt& GetPoint(int index) override;
  void SetPoint(int index, double x, double y) override;
  TQXGraphPart* GetGraphPart() override { return this; }
  void SetColor(rtl::Color color) override { Part::SetColor(color); }
  rtl::Color GetColor() const override { return Part::Color(); }
  TQXGraphExprPt& AddPoint() override;
  bool GetEditable() const override { return editable_; }
  void SetEditable(bool value) override { editable_ = value; }
  bool GetStatic() const override { return static_; }
  void SetStatic(bool value) override { static_ = value; }
  bool GetUndeletable() const override { return undeletable_; }
  void SetUndeletable(bool value) override { undeletable_ = value; }
  // Frees the object's label with it.
  ~TEditableGraphPart() override;

  // Makes the label once: owned by the object's owner, Tag -1, one point, placed.
  void CreateLabel(TGraphManager* manager) override;
  TQXGraphPart* GetLabel() const override { return label_.data(); }
  TGraphObjectLabel* Label() const;
  QString GetLabelText() const override;
  void SetLabelText(TGraphManager* manager, const QString& text) override;
  void SetShowPoints(bool value) override;
  bool GetShowPoints() const override { return showPoints_; }

  // Places the label once on the rightmost point, its text turned away from the
  // object's vertical extent (nothing without a label or once it is placed).
  virtual void UpdateLabelPosition();

 protected:
  // Gives a clone copies of the point texts (after clearing its own).
  void CopyPointsTo(TEditableGraphPart& copy) const;

 private:
  TQXObjectList<TQXGraphExprPt> points_;
  // A weak link: a label freed first is forgotten.
  QPointer<TQXGraphPart> label_;
  bool editable_ = true;
  bool static_ = false;
  bool undeletable_ = false;
  bool showPoints_ = false;
};

// The base of every drawn object but the region.
class TAbstractGraphObject : public TEditableGraphPart<TQXGraphCustomPlot> {
 public:
  using TQXGraphCustomPlot::SetLineStyle;
  bool HasLineStyle() const { return hasLineStyle_; }

  // Markers at the points when ShowPoints (kinds call this after drawing themselves).
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  int GetLineStyle() const override;
  void SetLineStyle(int style) override;
  bool BeginEdit(TGraphManager*) override { return false; }
  bool EndEdit() override { return false; }
  void PointMoving(int, double&, double&) override {}
  bool CanSelect(TGraphManager*) override { return true; }
  void Click(TGraphManager*, double, double) override {}
  int GetDragPointIndex() const override { return -1; }

 protected:
  TAbstractGraphObject(QObject* owner, bool hasLineStyle)
      : TEditableGraphPart(owner), hasLineStyle_(hasLineStyle) {}
  // The stroke and fill colours of a draw: the own colour (fill at alpha 200), or the mask colour.
  Color32 StrokeColor(bool asMask, Color32 maskColor) const;
  Color32 FillColor(bool asMask, Color32 maskColor) const;
  // Width and style of strokes: width 0 and solid into a mask.
  double StrokeWidth(bool asMask) const { return asMask ? 0 : 1.2; }
  TQXGRLineStyle StrokeStyle(bool asMask) const { return asMask ? grSolid : LineStyle(); }
  // The graph to draw on; none (nothing to draw) without one or when hidden.
  TQXCustomGraph* DrawingGraph() const;
  // Copies the state every clone keeps: plot properties and point texts.
  void CopyObjectTo(TAbstractGraphObject& copy) const;

 private:
  bool hasLineStyle_;
};

class TGraphLineObject : public TAbstractGraphObject {
 public:
  explicit TGraphLineObject(QObject* owner) : TAbstractGraphObject(owner, true) {}

  bool ExtendLine() const { return extendLine_; }
  void SetExtendLine(bool value) { Store(extendLine_, value); }
  bool StartArrow() const { return startArrow_; }
  void SetStartArrow(bool value) { Store(startArrow_, value); }
  bool EndArrow() const { return endArrow_; }
  void SetEndArrow(bool value) { Store(endArrow_, value); }

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return gkLine; }
  std::unique_ptr<TQXGraphPart> Clone() const override;

 protected:
  void CopyLineTo(TGraphLineObject& copy) const;

 private:
  void drawLine(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color, double width,
                TQXGRLineStyle style) const;

  bool extendLine_ = false;
  bool startArrow_ = false;
  bool endArrow_ = false;
};

class TGraphArrowLineObject : public TGraphLineObject {
 public:
  explicit TGraphArrowLineObject(QObject* owner);
  int GetObjectType() const override { return gkArrow; }
  std::unique_ptr<TQXGraphPart> Clone() const override;
};

class TGraphDblArrowLineObject : public TGraphLineObject {
 public:
  explicit TGraphDblArrowLineObject(QObject* owner);
  int GetObjectType() const override { return gkDblArrow; }
  std::unique_ptr<TQXGraphPart> Clone() const override;
};

class TGraphCircleObject : public TAbstractGraphObject {
 public:
  explicit TGraphCircleObject(QObject* owner) : TAbstractGraphObject(owner, false) {}
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return gkCircle; }
  // Dragging the centre moves the whole circle.
  int GetDragPointIndex() const override { return 0; }
  std::unique_ptr<TQXGraphPart> Clone() const override;
};

class TGraphParabolaObject : public TAbstractGraphObject {
 public:
  explicit TGraphParabolaObject(QObject* owner) : TAbstractGraphObject(owner, true) {}
  TParabolaType ParabolaType() const { return parabolaType_; }
  void SetParabolaType(TParabolaType value) { Store(parabolaType_, value); }

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return parabolaType_ == ptLeftRight ? gkParabolaLeftRight : gkParabolaUpDown; }
  std::unique_ptr<TQXGraphPart> Clone() const override;

 private:
  TParabolaType parabolaType_ = ptUpDown;
};

class TGraphPointObject : public TAbstractGraphObject {
 public:
  explicit TGraphPointObject(QObject* owner);
  // Kept and copied; every point the system makes has them false.
  bool DrawLines() const { return drawLines_; }
  void SetDrawLines(bool value) { Store(drawLines_, value); }
  bool DrawValues() const { return drawValues_; }
  void SetDrawValues(bool value) { Store(drawValues_, value); }

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return gkPoint; }
  std::unique_ptr<TQXGraphPart> Clone() const override;

 private:
  bool drawLines_ = false;
  bool drawValues_ = false;
};

class TGraphTriangleObject : public TAbstractGraphObject {
 public:
  explicit TGraphTriangleObject(QObject* owner) : TAbstractGraphObject(owner, false) {}
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return gkTriangle; }
  std::unique_ptr<TQXGraphPart> Clone() const override;
};

class TGraphRectangleObject : public TAbstractGraphObject {
 public:
  explicit TGraphRectangleObject(QObject* owner) : TAbstractGraphObject(owner, false) {}
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return gkRectangle; }
  std::unique_ptr<TQXGraphPart> Clone() const override;

 private:
  void drawRectangle(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 fill) const;
};

class TGraphCurve3Object : public TAbstractGraphObject {
 public:
  explicit TGraphCurve3Object(QObject* owner) : TAbstractGraphObject(owner, true) {}
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return gkCurve3; }
  std::unique_ptr<TQXGraphPart> Clone() const override;
};

// A cubic spline y(x) through any number of points.
class TGraphCurveXObject : public TAbstractGraphObject {
 public:
  explicit TGraphCurveXObject(QObject* owner) : TAbstractGraphObject(owner, true) {}
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return gkCurve4; }
  std::unique_ptr<TQXGraphPart> Clone() const override;
};

class TGraphPolygonObject : public TAbstractGraphObject {
 public:
  explicit TGraphPolygonObject(QObject* owner) : TAbstractGraphObject(owner, false) {}
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return gkPolygon; }
  std::unique_ptr<TQXGraphPart> Clone() const override;
};

class TGraphPolylineObject : public TAbstractGraphObject {
 public:
  explicit TGraphPolylineObject(QObject* owner) : TAbstractGraphObject(owner, true) {}
  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetObjectType() const override { return gkPolyline; }
  std::unique_ptr<TQXGraphPart> Clone() const override;
};

// A shaded region whose seed is its one point; shows its fill marker.
class TGraphRegionObject : public TEditableGraphPart<TQXGraphRegion> {
 public:
  explicit TGraphRegionObject(QObject* owner);

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override;
  void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) override;
  int PickDistance(double x, double y) override;
  int GetLineStyle() const override { return 2; }
  void SetLineStyle(int) override {}
  bool BeginEdit(TGraphManager*) override { return false; }
  bool EndEdit() override { return false; }
  int GetObjectType() const override { return gkRegion; }
  void PointMoving(int, double&, double&) override {}
  bool CanSelect(TGraphManager*) override { return true; }
  void Click(TGraphManager*, double, double) override {}
  int GetDragPointIndex() const override { return -1; }
  // The label sits on the seed, every time.
  void UpdateLabelPosition() override;
  std::unique_ptr<TQXGraphPart> Clone() const override;
};

extern template class TEditableGraphPart<TQXGraphCustomPlot>;
extern template class TEditableGraphPart<TQXGraphRegion>;

}  // namespace krv
