/*
 * Rounds world points to grid cells and angles to steps. The cell size is read from the painter on
 * each use, so snapping follows its current setting. A pixel goes through the manager's viewport
 * to a world point, then through SnapPoint.
 */
#include "figure/snap_grid.h"

#include "figure/figure_manager.h"
#include "figure/gr32_shape_painter.h"
#include "platform/rtl/float_format.h"

namespace krv::fig {

namespace {

// value rounded to whole cells (halves to even), multiplied back in 64 bits.
double ToCells(double value, int cell) {
  // With cells of 10, 25 gives 2.5, rounded to 2, so 20; 35 gives 40.
  return static_cast<double>(static_cast<qint64>(rtl::RoundHalfEven(value / cell)) * cell);
}

}  // namespace

TSnapGrid::TSnapGrid(TFigureManager& manager, TGR32ShapePainter& painter) : manager_(manager), painter_(painter) {
  painter_.GridSizeX = 10;
  painter_.GridSizeY = 10;
  painter_.SetGridVisible(false);
}

const TViewPort& TSnapGrid::ViewPort() const { return manager_.ViewPort(); }

int TSnapGrid::GridSizeX() const { return painter_.GridSizeX; }
int TSnapGrid::GridSizeY() const { return painter_.GridSizeY; }
void TSnapGrid::SetGridSizeX(int size) { painter_.GridSizeX = size; }
void TSnapGrid::SetGridSizeY(int size) { painter_.GridSizeY = size; }
bool TSnapGrid::GridVisible() const { return painter_.GridVisible(); }
void TSnapGrid::SetGridVisible(bool visible) { painter_.SetGridVisible(visible); }

void TSnapGrid::SnapPoint(double& x, double& y, bool invert) const {
  // Snapping happens when exactly one of Snap and invert is true. A cell size of zero or less
  // leaves the point alone, so ToCells never divides by zero.
  if (Snap == invert || GridSizeX() <= 0 || GridSizeY() <= 0) return;
  x = ToCells(x, GridSizeX());
  y = ToCells(y, GridSizeY());
}

QPointF TSnapGrid::SnapPixel(int px, int py, bool invert) const {
  QPointF p = PixelToWorld(px, py);
  double x = p.x();
  double y = p.y();
  SnapPoint(x, y, invert);
  return QPointF(x, y);
}

double TSnapGrid::SnapAngle(bool invert, double degrees) const {
  const int d = WorldToPixel(degrees, 0).x() - WorldToPixel(0, 0).x();
  if (Snap == invert) return d;
  // With steps of 15, 50 pixels make 3.33 steps, rounded to 3, so 45 degrees.
  return rtl::RoundHalfEven(d / AngleStep) * AngleStep;
}

QPoint TSnapGrid::WorldToPixel(double x, double y) const { return ViewPort().WorldToWindow(x, y); }

QPointF TSnapGrid::PixelToWorld(int px, int py) const { return ViewPort().WindowToWorld(px, py); }

}  // namespace krv::fig
