#pragma once

#include "figure/element.h"

namespace krv::fig {

// Shapes in the unit box (0,0)-(1,1) scaled by width (ScaleX) and height (ScaleY);
// they are hit anywhere inside the transformed box.
class TBoxElement : public TAbstractElement {
 public:
  QString Width() const { return ScaleX(); }
  QString Height() const { return ScaleY(); }
  bool HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) override;

 protected:
  // "width" and "height" (default "0").
  void ReadSize(const xml::Element& element);
  void WriteSize(xml::Element& element);
};

// A rectangle, turned with its angle, outlined in a stroke pattern and maybe filled.
class TRectangleElement : public TBoxElement {
 public:
  TLineStyle Style = lnSolid;

  QString GetBaseName() const override { return QStringLiteral("Rect"); }
  QString ElementTag() const override { return QStringLiteral("rectangle"); }
  void ReadAttributes(const xml::Element& element) override;
  void WriteAttributes(xml::Element element) override;
  void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) override;
};

// A quarter of an ellipse between the window points of (0,0) and (1,1), drawn
// axis-aligned whatever the rotation and never filled.
class TArcElement : public TBoxElement {
 public:
  QString GetBaseName() const override { return QStringLiteral("Arc"); }
  QString ElementTag() const override { return QStringLiteral("arc"); }
  void ReadAttributes(const xml::Element& element) override;
  void WriteAttributes(xml::Element element) override;
  void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) override;
};

// An ellipse in the unit box: axis-aligned ones (and circles) through the painter's
// ellipse, turned ones as a polygon of at least 20 points.
class TEllipseElement : public TBoxElement {
 public:
  QString GetBaseName() const override { return QStringLiteral("Ellipse"); }
  QString ElementTag() const override { return QStringLiteral("ellipse"); }
  void ReadAttributes(const xml::Element& element) override;
  void WriteAttributes(xml::Element element) override;
  void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) override;

 private:
  std::vector<QPoint> points_;  // reused between paints
};

// The most window points a shape's buffer takes; more raise a range error.
constexpr int kMaxWindowPoints = 16001;

}  // namespace krv::fig
