#pragma once

namespace krv {

// A point of a graph: X then Y.
struct TQXGraphPt {
  double X = 0;
  double Y = 0;
};

inline TQXGraphPt GraphPt(double x, double y) { return {x, y}; }

// Whether segment A0-A1 meets segment B0-B1, each position along its segment allowed
// `tolerance` beyond either end ([-t, 1 + t]). When they meet, P is the point on A at
// that position and the result is true; otherwise P is left as it was. Parallel or
// degenerate segments (cross product of the directions zero within 1e-12) never meet.
bool SegmentIntersection(TQXGraphPt A0, TQXGraphPt A1, TQXGraphPt B0, TQXGraphPt B1, TQXGraphPt& P, double tolerance);

}  // namespace krv
