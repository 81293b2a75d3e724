#pragma once

#include "figure/element.h"

namespace krv::fig {

// A group of elements: it turns and scales its children about its pivot, which is
// also where it lands in its owner (it has no position of its own), and has no pen
// and no brush. The figure's root is the one group of a figure.
class TPartElement : public TAbstractElement {
 public:
  explicit TPartElement(bool isRoot = false);

  QString GetBaseName() const override { return QStringLiteral("Model"); }
  bool IsRoot() const override { return root_; }

  void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) override;
  bool HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) override;
  // The bounding box of the children in the group's own coordinates, turned with it.
  void AddCorners(TWorldPoints& points, TMatrix& p) override;
  // Moves every child and the pivot.
  void MoveBy(double dx, double dy) override;
  // The pivot goes to the world point; the group's position is its pivot.
  void MoveInsertionPoint(double x, double y) override;

 private:
  bool root_;
};

}  // namespace krv::fig
