#pragma once

#include <QPoint>
#include <QPointF>

namespace krv::fig {

class TFigureManager;
class TGR32ShapePainter;
class TViewPort;

// Rounds the editor's world points to its grid and rotation angles to 15-degree steps.
// The cell size and visibility live in the painter, which draws the grid. `invert`
// (the Alt key held) flips Snap for the one call.
class TSnapGrid {
 public:
  TSnapGrid(TFigureManager& manager, TGR32ShapePainter& painter);

  bool Snap = false;
  double AngleStep = 15.0;

  TFigureManager& Manager() const { return manager_; }
  TGR32ShapePainter& Painter() const { return painter_; }
  const TViewPort& ViewPort() const;

  int GridSizeX() const;
  int GridSizeY() const;
  void SetGridSizeX(int size);
  void SetGridSizeY(int size);
  bool GridVisible() const;
  void SetGridVisible(bool visible);

  // Snapping rounds to whole cells, halves to even.
  void SnapPoint(double& x, double& y, bool invert) const;
  // A pixel of the editor's image as a world point, snapped.
  QPointF SnapPixel(int px, int py, bool invert) const;
  // The degrees measured like a horizontal length in whole pixels, then in AngleStep
  // steps when snapping.
  double SnapAngle(bool invert, double degrees) const;

  QPoint WorldToPixel(double x, double y) const;
  QPointF PixelToWorld(int px, int py) const;

 private:
  TFigureManager& manager_;
  TGR32ShapePainter& painter_;
};

}  // namespace krv::fig
