#pragma once

#include "graph/editable_graph_object.h"
#include "graph/gr_utils.h"

namespace krv {

class TQXCustomGraph;

// Strokes, fills and hit distances of the drawn objects, from points in axis values.
// Drawing maps through the graph's X and Y axes to fixed pixels, distances to whole
// pixels; distances are rounded pixels, -1 without a graph.

enum TParabolaType { ptUpDown, ptLeftRight };

void DrawArrowHead(Bitmap32& bitmap, const TQXCustomGraph& graph, TQXGraphPt from, TQXGraphPt to, double size,
                   Color32 color);
// The end points, inside the ranges, of the line through p1 and p2.
void ExtendLineToRange(TQXGraphPt p1, TQXGraphPt p2, double xMin, double xMax, double yMin, double yMax,
                       TQXGraphPt& r1, TQXGraphPt& r2);
void DrawExtendedLine(Bitmap32& bitmap, const TQXCustomGraph& graph, Color32 color, double width,
                      TQXGRLineStyle style, TQXGraphPt p1, TQXGraphPt p2);
void DrawSegment(Bitmap32& bitmap, const TQXCustomGraph& graph, Color32 color, double width, TQXGRLineStyle style,
                 TQXGraphPt p1, TQXGraphPt p2);
// 100 samples of the parabola with that vertex through `point`, cut to the ranges; a
// two-point segment or ray where the parabola degenerates; none when nothing shows.
TQXGraphPtArray ParabolaPoints(TParabolaType type, TQXGraphPt vertex, TQXGraphPt point, double xMin, double xMax,
                               double yMin, double yMax);
void DrawParabola(Bitmap32& bitmap, const TQXCustomGraph& graph, Color32 color, double width, TParabolaType type,
                  TQXGRLineStyle style, TQXGraphPt vertex, TQXGraphPt point);
// The circle around `centre` through `point`, round in values (an ellipse in pixels
// when the axes scale differently).
void DrawCircle(Bitmap32& bitmap, const TQXCustomGraph& graph, Color32 color, double width, TQXGRLineStyle style,
                TQXGraphPt centre, TQXGraphPt point);
void FillPolygon(Bitmap32& bitmap, const TQXCustomGraph& graph, const TQXGraphPtArray& points, Color32 color);
void DrawPolyline(Bitmap32& bitmap, const TQXCustomGraph& graph, const TQXGraphPtArray& points, double width,
                  TQXGRLineStyle style, Color32 color);

// P(t) = a t^2 + b t + c through p0 (t = 0), p1 and p2 (t = 1).
void FitCurve3(TQXGraphPt p0, TQXGraphPt p1, TQXGraphPt p2, TQXGraphPt& a, TQXGraphPt& b, TQXGraphPt& c);
void DrawCurve3(Bitmap32& bitmap, const TQXCustomGraph& graph, const TQXGraphPtArray& points, double width,
                TQXGRLineStyle style, Color32 color);
int Curve3HitDistance(const TQXCustomGraph* graph, const TQXGraphPtArray& points, double x, double y);
// The natural cubic spline y(x) through the points; nothing without a point.
void DrawSpline(Bitmap32& bitmap, const TQXCustomGraph& graph, const TQXGraphPtArray& points, double width,
                TQXGRLineStyle style, Color32 color);
// The smallest pixel distance to the segments between consecutive points; -1 with fewer than two.
int PolylineHitDistance(const TQXCustomGraph* graph, const TQXGraphPtArray& points, double x, double y);
int SplineHitDistance(const TQXCustomGraph* graph, const TQXGraphPtArray& points, double x, double y);

int PixelDistanceToPoint(const TQXCustomGraph* graph, TQXGraphPt point, double x, double y);
int PixelDistance(const TQXCustomGraph* graph, double x1, double y1, double x2, double y2);
// From (x, y) to the segment p1-p2 (or its whole line when `infinite`), in pixels.
int PixelSegmentDistance(const TQXCustomGraph* graph, TQXGraphPt p1, TQXGraphPt p2, bool infinite, double x,
                         double y);
// The same in values, not rounded.
double SegmentDistance(TQXGraphPt p1, TQXGraphPt p2, bool infinite, double x, double y);
double PointDistance(TQXGraphPt p1, TQXGraphPt p2);
// The acute angle in degrees between the directions b->a and c->d; 0 when one of them
// has no length.
double AngleBetween(TQXGraphPt a, TQXGraphPt b, TQXGraphPt c, TQXGraphPt d);
// Divide (or multiply) every X by the X axis' range and every Y by the Y axis' range; a
// zero range raises FloatError.
void NormalizePoints(const TQXCustomGraph& graph, TQXGraphPtArray& points);
void DenormalizePoints(const TQXCustomGraph& graph, TQXGraphPtArray& points);
void DenormalizePoint(const TQXCustomGraph& graph, TQXGraphPt& point);

}  // namespace krv
