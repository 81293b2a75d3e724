/*
 * Solves both segments' line equations by cross products and accepts the crossing only when its
 * position along each segment is within tolerance.
 */
#include "core/segment_intersection.h"

#include <cmath>

namespace krv {

bool SegmentIntersection(TQXGraphPt A0, TQXGraphPt A1, TQXGraphPt B0, TQXGraphPt B1, TQXGraphPt& P, double tolerance) {
  const double dAX = A1.X - A0.X, dAY = A1.Y - A0.Y;
  const double dBX = B1.X - B0.X, dBY = B1.Y - B0.Y;
  const double g = dAX * dBY - dAY * dBX;
  if (std::fabs(g) <= 1e-12) return false;
  const double offsetX = A0.X - B0.X, offsetY = A0.Y - B0.Y;
  // Positions are fractions of a segment: (0,0)-(2,2) against (0,2)-(2,0) has g = -8 and gives 0.5
  // for both, so P is (1,1).
  const double alongB = (dAX * offsetY - dAY * offsetX) / g;
  const double alongA = (dBX * offsetY - dBY * offsetX) / g;
  const auto within = [tolerance](double position) { return position >= -tolerance && position <= 1 + tolerance; };
  if (!within(alongB) || !within(alongA)) return false;
  P = GraphPt(A0.X + alongA * dAX, A0.Y + alongA * dAY);
  return true;
}

}  // namespace krv
