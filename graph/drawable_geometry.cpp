/*
 * Turns shapes given in axis values into strokes, fills and hit distances. Drawing first works out
 * points in values, such as line ends cut to the ranges or curve samples, then maps them through
 * the axes to fixed pixels for the GR primitives. Hit tests sample the same curves but map to
 * pixels before measuring, as the two axes may scale differently. Arithmetic faults travel as
 * FloatError: ParabolaPoints turns them into a simpler shape or none, while the three-point curve
 * passes them on to its caller.
 */
#include "graph/drawable_geometry.h"

#include <cmath>
#include <utility>

#include "core/float_checks.h"
#include "graph/data_spline.h"
#include "graph/gr_primitives.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"

namespace krv {

namespace {

FixedPoint toFixed(const TQXCustomGraph& graph, TQXGraphPt p) {
  return {graph.AxisX().ValueToFixed(p.X), graph.AxisY().ValueToFixed(p.Y)};
}

FixedPoints toFixed(const TQXCustomGraph& graph, const TQXGraphPtArray& points) {
  FixedPoints out;
  out.reserve(points.size());
  for (const TQXGraphPt& p : points) out.push_back(toFixed(graph, p));
  return out;
}

// Point to segment (or whole line) distance; a segment shorter than sqrt(hMin) counts
// as its two end points.
double segmentDistance(double x1, double y1, double x2, double y2, bool infinite, double x, double y, double hMin) {
  const double h = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
  const double toEnds = std::min(std::hypot(x - x1, y - y1), std::hypot(x - x2, y - y2));
  // Must come before the division by h, and applies to an infinite line too, as coinciding points
  // give no direction.
  if (h <= hMin) return toEnds;
  // t is where the perpendicular meets the line, 0 at the first end and 1 at the second. For
  // (0,0)-(10,0), the point (5,3) has t = 0.5 and distance 3; (13,4) has t = 1.3 and gets 5 to the
  // near end, or 4 when infinite.
  const double t = ((x - x1) * (x2 - x1) + (y - y1) * (y2 - y1)) / h;
  if ((t >= 0 && t <= 1) || infinite) return std::fabs((y1 - y) * (x2 - x1) - (x1 - x) * (y2 - y1)) / std::sqrt(h);
  return toEnds;
}

int roundPixels(double d) { return RoundToInt32(d); }

// A value that must be finite, else an arithmetic fault.
double finite(double v) {
  if (std::isnan(v)) RaiseInvalidOperation();
  if (std::isinf(v)) RaiseFloatOverflow();
  return v;
}

double checkedSqrt(double v) {
  // The negated test makes NaN raise as well as negative values.
  if (!(v >= 0)) RaiseInvalidOperation();
  return std::sqrt(v);
}

// The up/down parabola of steps 1 to 5; raises on any arithmetic fault.
TQXGraphPtArray upDownSamples(TQXGraphPt v, TQXGraphPt q, double xMin, double xMax, double yMin, double yMax) {
  // From (x - v.X)^2 = 4p (y - v.Y): positive p opens up, negative down. Vertex (0,0) and point
  // (2,1) give p = 4 / 4 = 1, so y = x^2 / 4.
  const double p = CheckedDivide((q.X - v.X) * (q.X - v.X), 4 * (q.Y - v.Y));
  if (std::fabs(p) <= 1e-12) RaiseInvalidOperation();
  auto y = [&](double x) { return finite(CheckedDivide((x - v.X) * (x - v.X), 4 * p) + v.Y); };
  // Ends one arm at the x limit if y is in range there, else where it meets the y limit it opens
  // towards. With y = x^2 / 4 and yMax = 9, xMin = -10 gives 25, so the left end moves to
  // -sqrt(36) = -6. An overflow in y counts as out of range.
  auto end = [&](double x, double side, double& xe, double& ye) {
    xe = x;
    bool inside = false;
    try {
      ye = y(x);
      inside = ye >= yMin && ye <= yMax;
    } catch (const FloatError&) {
    }
    if (!inside) {
      ye = p > 0 ? yMax : yMin;
      // An arm that never meets the limit, such as one opening up from a vertex above yMax, makes
      // the root's argument negative and raises.
      xe = finite(v.X + side * checkedSqrt(4 * p * (ye - v.Y)));
    }
  };
  double xa = 0, ya = 0, xb = 0, yb = 0;
  end(xMin, -1, xa, ya);
  end(xMax, 1, xb, yb);
  TQXGraphPtArray samples;
  samples.reserve(100);
  for (int i = 0; i < 100; ++i) {
    const double x = xa + (xb - xa) * i / 99;
    samples.push_back({x, y(x)});
  }
  return samples;
}

TQXGraphPt swapped(TQXGraphPt p) { return {p.Y, p.X}; }

}  // namespace

void DrawArrowHead(Bitmap32& bitmap, const TQXCustomGraph& graph, TQXGraphPt from, TQXGraphPt to, double size,
                   Color32 color) {
  // Only the two points are mapped; size is passed on as it is, so it is not in axis values.
  GRArrowHead(bitmap, toFixed(graph, from), toFixed(graph, to), size, color);
}

void ExtendLineToRange(TQXGraphPt p1, TQXGraphPt p2, double xMin, double xMax, double yMin, double yMax,
                       TQXGraphPt& r1, TQXGraphPt& r2) {
  const double A = p1.Y - p2.Y, B = p2.X - p1.X, C = p1.X * p2.Y - p2.X * p1.Y;
  // Both special cases come before yAt and xAt, which divide by B and A. Two equal points count as
  // a vertical line.
  if (std::fabs(B) <= 1e-12) {
    r1 = {p1.X, yMin};
    r2 = {p2.X, yMax};
    return;
  }
  if (std::fabs(A) <= 1e-12) {
    r1 = {xMin, p1.Y};
    r2 = {xMax, p2.Y};
    return;
  }
  auto yAt = [&](double x) { return (-C - A * x) / B; };
  auto xAt = [&](double y) { return (-C - B * y) / A; };
  r1 = {xMin, yAt(xMin)};
  r2 = {xMax, yAt(xMax)};
  for (TQXGraphPt* r : {&r1, &r2}) {
    // An end beyond the y range slides along the line to the limit. Through (0,0) and (1,2) with
    // both ranges 0 to 10, yAt(10) is 20, so r2 becomes (5,10).
    if (r->Y < yMin) *r = {xAt(yMin), yMin};
    else if (r->Y > yMax) *r = {xAt(yMax), yMax};
  }
}

void DrawExtendedLine(Bitmap32& bitmap, const TQXCustomGraph& graph, Color32 color, double width,
                      TQXGRLineStyle style, TQXGraphPt p1, TQXGraphPt p2) {
  TQXGraphPt r1, r2;
  ExtendLineToRange(p1, p2, graph.AxisX().Minimum(), graph.AxisX().Maximum(), graph.AxisY().Minimum(),
                    graph.AxisY().Maximum(), r1, r2);
  DrawSegment(bitmap, graph, color, width, style, r1, r2);
}

void DrawSegment(Bitmap32& bitmap, const TQXCustomGraph& graph, Color32 color, double width, TQXGRLineStyle style,
                 TQXGraphPt p1, TQXGraphPt p2) {
  GRPolyline(bitmap, {toFixed(graph, p1), toFixed(graph, p2)}, color, width, style);
}

TQXGraphPtArray ParabolaPoints(TParabolaType type, TQXGraphPt vertex, TQXGraphPt point, double xMin, double xMax,
                               double yMin, double yMax) {
  // The left/right parabola is the up/down one with X and Y exchanged.
  const bool sideways = type == ptLeftRight;
  // The ranges are exchanged along with the points, so the fallbacks below work for both types and
  // one swap at the end restores the result.
  if (sideways) {
    vertex = swapped(vertex);
    point = swapped(point);
    std::swap(xMin, yMin);
    std::swap(xMax, yMax);
  }
  TQXGraphPtArray result;
  try {
    result = upDownSamples(vertex, point, xMin, xMax, yMin, yMax);
  } catch (const FloatError&) {
    // Tested only after a fault. Points level with each other give a flat segment, equal points
    // included since this test comes first; a point straight above or below the vertex gives a ray
    // to the limit on its side. Other faults leave the result empty.
    if (std::fabs(point.Y - vertex.Y) <= 1e-12) {
      result = {{xMin, vertex.Y}, {xMax, vertex.Y}};
      // Sideways the fallback segment runs from the top down.
      if (sideways) std::swap(result[0], result[1]);
    } else if (std::fabs(point.X - vertex.X) <= 1e-12) {
      result = {vertex, {vertex.X, point.Y < vertex.Y ? yMin : yMax}};
    }
  }
  if (sideways)
    for (TQXGraphPt& p : result) p = swapped(p);
  return result;
}

void DrawParabola(Bitmap32& bitmap, const TQXCustomGraph& graph, Color32 color, double width, TParabolaType type,
                  TQXGRLineStyle style, TQXGraphPt vertex, TQXGraphPt point) {
  const TQXGraphPtArray samples = ParabolaPoints(type, vertex, point, graph.AxisX().Minimum(),
                                                 graph.AxisX().Maximum(), graph.AxisY().Minimum(),
                                                 graph.AxisY().Maximum());
  DrawPolyline(bitmap, graph, samples, width, style, color);
}

void DrawCircle(Bitmap32& bitmap, const TQXCustomGraph& graph, Color32 color, double width, TQXGRLineStyle style,
                TQXGraphPt centre, TQXGraphPt point) {
  const double r = PointDistance(centre, point);
  // The radius is in values, so corners are mapped instead of the radius; the larger Y belongs to
  // the top corner.
  const FixedPoint topLeft = toFixed(graph, {centre.X - r, centre.Y + r});
  const FixedPoint bottomRight = toFixed(graph, {centre.X + r, centre.Y - r});
  GREllipseOutline(bitmap, FixedRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y}, color, width, style);
}

void FillPolygon(Bitmap32& bitmap, const TQXCustomGraph& graph, const TQXGraphPtArray& points, Color32 color) {
  if (points.empty()) return;
  GRPolygonDraw(bitmap, toFixed(graph, points), color, fmAlternate, true, 1 | grFlagFill);
}

void DrawPolyline(Bitmap32& bitmap, const TQXCustomGraph& graph, const TQXGraphPtArray& points, double width,
                  TQXGRLineStyle style, Color32 color) {
  if (points.size() < 2) return;
  GRPolyline(bitmap, toFixed(graph, points), color, width, style);
}

void FitCurve3(TQXGraphPt p0, TQXGraphPt p1, TQXGraphPt p2, TQXGraphPt& a, TQXGraphPt& b, TQXGraphPt& c) {
  // p1 gets t = e, its share of the chord length, and a and b solve P(e) = p1 and P(1) = p2. For
  // (0,0), (1,1), (2,0): e = 0.5, d = -0.25, a = (0,-4), b = (2,4), and P(0.5) = (1,1).
  const double l1 = PointDistance(p0, p1), l2 = PointDistance(p1, p2), s = l1 + l2;
  double e = 0, d = 1;
  if (std::fabs(s) > 1e-12) {
    e = l1 / s;
    d = e * (e - 1);
    // An e near 0 or 1 means p1 lies on p0 or p2; d becomes 1 so that the divisions below have a
    // nonzero divisor.
    if (std::fabs(d) <= 1e-12) d = 1;
  }
  const TQXGraphPt d1{p1.X - p0.X, p1.Y - p0.Y}, d2{p2.X - p0.X, p2.Y - p0.Y};
  a = {(d1.X - e * d2.X) / d, (d1.Y - e * d2.Y) / d};
  b = {-(d1.X - e * e * d2.X) / d, -(d1.Y - e * e * d2.Y) / d};
  c = p0;
}

namespace {

// The three points' curve sampled at `count` steps, in values.
TQXGraphPtArray curve3Samples(const TQXCustomGraph& graph, const TQXGraphPtArray& points, int count) {
  // Both callers make sure of three points; later ones are ignored. The copy is normalized so that
  // the chord lengths weigh X and Y by their axis ranges.
  TQXGraphPtArray normal(points.begin(), points.begin() + 3);
  NormalizePoints(graph, normal);
  TQXGraphPt a, b, c;
  FitCurve3(normal[0], normal[1], normal[2], a, b, c);
  TQXGraphPtArray samples;
  samples.reserve(static_cast<size_t>(count) + 1);
  for (int i = 0; i <= count; ++i) {
    const double t = static_cast<double>(i) / count;
    samples.push_back({a.X * t * t + b.X * t + c.X, a.Y * t * t + b.Y * t + c.Y});
  }
  DenormalizePoints(graph, samples);
  return samples;
}

// The spline through the points sampled at `count` steps from the first to the last X;
// samples where the spline has no value are left out of the pieces they would join.
std::vector<TQXGraphPtArray> splinePieces(const TQXGraphPtArray& points, int count) {
  std::vector<TQXGraphPtArray> pieces;
  if (points.empty()) return pieces;
  TQXDataSpline spline;
  for (const TQXGraphPt& p : points) spline.AddPoint(p);
  spline.SortPoints();
  // With one point xf equals xl, and each sample is that point.
  const double xf = spline.XValues().front(), xl = spline.XValues().back();
  TQXGraphPtArray piece;
  for (int i = 0; i <= count; ++i) {
    const double x = xf + (xl - xf) * i / count;
    const double y = spline.Evaluate(x);
    if (std::isfinite(y)) {
      piece.push_back({x, y});
    } else if (!piece.empty()) {
      pieces.push_back(std::move(piece));
      // A moved-from vector has unspecified contents, so it is cleared before reuse.
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

}  // namespace

int PolylineHitDistance(const TQXCustomGraph* graph, const TQXGraphPtArray& points, double x, double y) {
  int best = -1;
  for (size_t i = 1; i < points.size(); ++i) {
    const int d = PixelSegmentDistance(graph, points[i - 1], points[i], false, x, y);
    if (d >= 0 && (best < 0 || d < best)) best = d;
  }
  return best;
}

void DrawCurve3(Bitmap32& bitmap, const TQXCustomGraph& graph, const TQXGraphPtArray& points, double width,
                TQXGRLineStyle style, Color32 color) {
  if (points.size() < 3) return;
  DrawPolyline(bitmap, graph, curve3Samples(graph, points, 99), width, style, color);
}

int Curve3HitDistance(const TQXCustomGraph* graph, const TQXGraphPtArray& points, double x, double y) {
  // The null test has to precede *graph below.
  if (!graph || points.size() < 3) return -1;
  return PolylineHitDistance(graph, curve3Samples(*graph, points, 100), x, y);
}

void DrawSpline(Bitmap32& bitmap, const TQXCustomGraph& graph, const TQXGraphPtArray& points, double width,
                TQXGRLineStyle style, Color32 color) {
  for (const TQXGraphPtArray& piece : splinePieces(points, 99)) DrawPolyline(bitmap, graph, piece, width, style, color);
}

int SplineHitDistance(const TQXCustomGraph* graph, const TQXGraphPtArray& points, double x, double y) {
  if (!graph) return -1;
  int best = -1;
  // Pieces are measured one by one, so no segment bridges a gap where the spline has no value.
  for (const TQXGraphPtArray& piece : splinePieces(points, 100)) {
    const int d = PolylineHitDistance(graph, piece, x, y);
    if (d >= 0 && (best < 0 || d < best)) best = d;
  }
  return best;
}

int PixelDistanceToPoint(const TQXCustomGraph* graph, TQXGraphPt point, double x, double y) {
  return PixelDistance(graph, point.X, point.Y, x, y);
}

int PixelDistance(const TQXCustomGraph* graph, double x1, double y1, double x2, double y2) {
  if (!graph) return -1;
  const TQXGraphAxis& ax = graph->AxisX();
  const TQXGraphAxis& ay = graph->AxisY();
  const double dx = ax.ValueToPixel(x1) - ax.ValueToPixel(x2);
  const double dy = ay.ValueToPixel(y1) - ay.ValueToPixel(y2);
  return roundPixels(std::hypot(dx, dy));
}

int PixelSegmentDistance(const TQXCustomGraph* graph, TQXGraphPt p1, TQXGraphPt p2, bool infinite, double x,
                         double y) {
  if (!graph) return -1;
  const TQXGraphAxis& ax = graph->AxisX();
  const TQXGraphAxis& ay = graph->AxisY();
  // The last argument is a squared length: ends within 0.001 pixel of each other count as a point.
  return roundPixels(segmentDistance(ax.ValueToPixel(p1.X), ay.ValueToPixel(p1.Y), ax.ValueToPixel(p2.X),
                                     ay.ValueToPixel(p2.Y), infinite, ax.ValueToPixel(x), ay.ValueToPixel(y), 1e-6));
}

double SegmentDistance(TQXGraphPt p1, TQXGraphPt p2, bool infinite, double x, double y) {
  return segmentDistance(p1.X, p1.Y, p2.X, p2.Y, infinite, x, y, 1e-9);
}

double PointDistance(TQXGraphPt p1, TQXGraphPt p2) { return std::hypot(p1.X - p2.X, p1.Y - p2.Y); }

double AngleBetween(TQXGraphPt a, TQXGraphPt b, TQXGraphPt c, TQXGraphPt d) {
  const double ux = a.X - b.X, uy = a.Y - b.Y, vx = d.X - c.X, vy = d.Y - c.Y;
  const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
  if (!(lengths > 0) || !std::isfinite(lengths)) return 0;
  // The absolute value folds obtuse angles: directions (1,0) and (-1,1) give k = 1 / sqrt(2), so
  // 45 degrees and not 135.
  const double k = std::fabs(ux * vx + uy * vy) / lengths;
  // Rounding can lift k just above 1 for parallel directions, where acos would give NaN.
  if (!(k <= 1)) return 0;
  return std::acos(k) * 180 / M_PI;
}

namespace {

void scalePoints(const TQXCustomGraph& graph, TQXGraphPtArray& points, bool divide) {
  // Only the width of the range scales and the minimum is not subtracted: on an axis from 10 to
  // 30, 15 becomes 0.75. Multiplying by the same width undoes it.
  const double w = graph.AxisX().Maximum() - graph.AxisX().Minimum();
  const double h = graph.AxisY().Maximum() - graph.AxisY().Minimum();
  // Points change in place, so a raise partway leaves earlier ones already scaled.
  for (TQXGraphPt& p : points) {
    p.X = divide ? CheckedDivide(p.X, w) : CheckFloatResult(p.X * w, {p.X, w});
    p.Y = divide ? CheckedDivide(p.Y, h) : CheckFloatResult(p.Y * h, {p.Y, h});
  }
}

}  // namespace

void NormalizePoints(const TQXCustomGraph& graph, TQXGraphPtArray& points) { scalePoints(graph, points, true); }

void DenormalizePoints(const TQXCustomGraph& graph, TQXGraphPtArray& points) { scalePoints(graph, points, false); }

void DenormalizePoint(const TQXCustomGraph& graph, TQXGraphPt& point) {
  // Scaling a copy leaves the caller's point unchanged if it raises.
  TQXGraphPtArray one{point};
  scalePoints(graph, one, false);
  point = one[0];
}

}  // namespace krv
