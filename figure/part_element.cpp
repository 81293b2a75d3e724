/*
 * Applies one group transform to a list of child elements when painting, hit testing and
 * measuring. Paint, HitTest and AddCorners fold the group's matrix into the caller's `p` and pass
 * the result down, so `p` is changed on return, except when an invisible group leaves Paint early.
 * Moving works on stored coordinates instead: MoveBy shifts the children and the pivot,
 * MoveInsertionPoint the pivot alone.
 */
#include "figure/part_element.h"

#include <algorithm>

namespace krv::fig {

TPartElement::TPartElement(bool isRoot) : root_(isRoot) {
  UsePivotAsPosition();
  pen_.reset();
  brush_.reset();
}

void TPartElement::Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) {
  if (!Visible) return;
  MultiplyMatrix(p);
  for (int i = 0; i < ChildCount(); ++i) {
    // A child may fold its own matrix into what it gets, so each starts from a fresh copy;
    // otherwise transforms would pile up from sibling to sibling.
    TMatrix copy = p;
    GetChild(i)->Paint(painter, viewport, copy);
  }
}

bool TPartElement::HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) {
  MultiplyMatrix(p);
  for (int i = 0; i < ChildCount(); ++i) {
    TMatrix copy = p;
    if (GetChild(i)->HitTest(viewport, copy, x, y)) return true;
  }
  return false;
}

void TPartElement::AddCorners(TWorldPoints& points, TMatrix& p) {
  TMatrix inverse;
  Matrix().GetValues(inverse);
  InvertMatrix(inverse);
  MultiplyMatrix(p);
  if (ChildCount() == 0) return;
  double xmin = 1e100, ymin = 1e100, xmax = -1e100, ymax = -1e100;
  for (int i = ChildCount() - 1; i >= 0; --i) {
    TWorldPoints corners;
    TMatrix copy = p;
    GetChild(i)->AddCorners(corners, copy);
    for (const QPointF& corner : corners) {
      double x = 0;
      double y = 0;
      TransformPoint(inverse, x, y, corner.x(), corner.y());
      xmin = std::min(xmin, x);
      xmax = std::max(xmax, x);
      ymin = std::min(ymin, y);
      ymax = std::max(ymax, y);
    }
  }
  for (const QPointF& corner : {QPointF(xmin, ymin), QPointF(xmin, ymax), QPointF(xmax, ymax), QPointF(xmax, ymin)}) {
    double x = 0;
    double y = 0;
    TransformPoint(p, x, y, corner.x(), corner.y());
    points.push_back(QPointF(x, y));
  }
}

void TPartElement::MoveBy(double dx, double dy) {
  for (int i = 0; i < ChildCount(); ++i) GetChild(i)->MoveBy(dx, dy);
  StorePivot(OriginX() + dx, OriginY() + dy);
}

void TPartElement::MoveInsertionPoint(double x, double y) {
  TMatrix p;
  GetParentMatrix(p);
  MultiplyMatrix(p);
  // The inverse of the combined parent and own matrix takes the world point into the group's own
  // coordinates.
  InvertMatrix(p);
  double u = 0;
  double v = 0;
  TransformPoint(p, u, v, x, y);
  StorePivot(u, v);
}

}  // namespace krv::fig
