/*
 * Converts points and sizes between world units and window pixels. The scale factors are derived
 * from the viewport's fields on each call, so a changed field takes effect at once. The mappings
 * run inside OrZero, which turns a raised KrvError into (0, 0).
 */
#include "figure/viewport.h"

#include <algorithm>

#include "core/float_checks.h"

namespace krv::fig {

namespace {

struct Factors {
  double x;
  double y;
};

// Window pixels per world unit.
Factors WindowPerWorld(const TViewPort& v) {
  Factors k{CheckedDivide(v.WindowWidth, v.WorldWidth), CheckedDivide(v.WindowHeight, v.WorldHeight)};
  // The smaller factor lets the whole world fit: 100 by 50 units in a 200 by 200 window give 2 and
  // 4, so 2 is used.
  if (v.Mode == ISOTROPIC) k.x = k.y = std::min(k.x, k.y);
  return k;
}

// World units per window pixel, before the mode's choice.
Factors WorldPerWindow(const TViewPort& v) {
  return {CheckedDivide(v.WorldWidth, v.WindowWidth), CheckedDivide(v.WorldHeight, v.WindowHeight)};
}

template <typename Result, typename Mapping>
Result OrZero(Mapping mapping) {
  try {
    return mapping();
  } catch (const KrvError&) {
    return Result(0, 0);
  }
}

}  // namespace

// Both factors become 1, so Mode can stay as it is.
void TViewPort::SetOneToOne(int width, int height) {
  OffsetX = OffsetY = 0;
  WindowWidth = width;
  WindowHeight = height;
  WorldLeft = WorldBottom = 0;
  WorldWidth = width;
  WorldHeight = height;
}

QPoint TViewPort::WorldToWindow(double x, double y) const {
  return OrZero<QPoint>([&] {
    const Factors k = WindowPerWorld(*this);
    const int wx = RoundToInt32(CheckFloatResult((x - WorldLeft) * k.x + OffsetX, {x}));
    // The scaled y is rounded before the subtraction, which decides halves: in a window 101 high,
    // 2.5 becomes 2 and gives 99, while rounding 98.5 at the end would give 98.
    const int wy = RoundToInt32(CheckFloatResult(
        static_cast<double>(OffsetY) + WindowHeight - RoundToInt32(CheckFloatResult((y - WorldBottom) * k.y, {y})), {}));
    return QPoint(wx, wy);
  });
}

QPoint TViewPort::WorldSizeToWindow(double width, double height) const {
  return OrZero<QPoint>([&] {
    const Factors k = WindowPerWorld(*this);
    return QPoint(RoundToInt32(CheckFloatResult(width * k.x, {width})),
                  -RoundToInt32(CheckFloatResult(height * k.y, {height})));
  });
}

QPointF TViewPort::WindowToWorld(int x, int y) const {
  return OrZero<QPointF>([&] {
    Factors e = WorldPerWindow(*this);
    // The larger world-per-pixel factor is the reciprocal of the smaller one WindowPerWorld picks,
    // so both directions share one scale.
    if (Mode == ISOTROPIC) e.x = e.y = std::max(e.x, e.y);
    return QPointF(static_cast<double>(x + OffsetX) * e.x + WorldLeft,
                   WindowHeight * e.y + WorldBottom - static_cast<double>(y - OffsetY) * e.y);
  });
}

QPointF TViewPort::WindowSizeToWorld(double width, double height) const {
  return OrZero<QPointF>([&] {
    Factors e = WorldPerWindow(*this);
    if (Mode == ISOTROPIC) e.x = e.y = std::min(e.x, e.y);
    return QPointF(width * e.x, -height * e.y);
  });
}

}  // namespace krv::fig
