#pragma once

#include <QPoint>
#include <QPointF>

namespace krv::fig {

enum TViewPortMode { ISOTROPIC, ANISOTROPIC };

// Maps figure (world) coordinates, y up, to integer window pixels, y down, and back.
// kx = WindowWidth / WorldWidth and ky = WindowHeight / WorldHeight (both the smaller
// in ISOTROPIC mode). A mapping that fails (a zero size, a pixel beyond 32 bits)
// gives (0, 0); pixels round to nearest, halves to even.
class TViewPort {
 public:
  int OffsetX = 0;
  int OffsetY = 0;
  int WindowWidth = 0;
  int WindowHeight = 0;
  double WorldLeft = 0;
  double WorldBottom = 0;
  double WorldWidth = 0;
  double WorldHeight = 0;
  TViewPortMode Mode = ISOTROPIC;

  // One world unit per pixel over width x height, y counted up from the bottom edge.
  void SetOneToOne(int width, int height);

  QPoint WorldToWindow(double x, double y) const;
  // An upward world height becomes a negative window height.
  QPoint WorldSizeToWindow(double width, double height) const;
  QPointF WindowToWorld(int x, int y) const;
  QPointF WindowSizeToWorld(double width, double height) const;
};

}  // namespace krv::fig
