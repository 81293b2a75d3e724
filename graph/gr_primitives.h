#pragma once

#include <QString>

#include "platform/canvas/bitmap32.h"

namespace krv {

// Curved shapes on a Bitmap32. Every curve is built as a Bezier path (a start point,
// then two control points and an end point per cubic segment; straight pieces have
// control points equal to their ends), flattened by one routine that culls what lies
// off the bitmap, and drawn by the dispatcher GRPolygonDraw.
//
// Drawing flags: bit 2 (4) asks for a fill, the low two bits choose the quality:
//   3  subpixel antialiased outline        | fill: antialiased fill, but 15 (all four
//                                          |   bits) = aliased fill, then a closed
//                                          |   subpixel outline in the same colour
//   1  antialiased outline                 | antialiased fill
//   0, 2  thin aliased outline             | aliased fill
// Callers use 3 (antialiased outline), 5 (antialiased fill) and 15 (crisp fill with an
// antialiased edge).
constexpr int grFlagFill = 4;

// A pen for the pen-and-brush variants: the outline is grown by Width on each side.
struct GRPen {
  Color32 Color = 0xFF000000;
  Fixed Width = FixedOne;
  int Style = 0;
  int EdgeSharpness = 0;
};

// Brush style 0 fills the polygon, 1 leaves it empty.
struct GRBrush {
  Color32 Color = 0xFFFFFFFF;
  int Reserved1 = 0;
  int Reserved2 = 0;
  int Style = 0;
};

// A 2 x 2 linear map of screen vectors (y down): (x, y) -> (M11 x + M21 y, M12 x + M22 y).
struct GRMatrix {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1;
};
// Counter-clockwise on the screen by `angle` radians.
GRMatrix GRRotationMatrix(double angle);
// The same map with 16.16 entries.
struct GRFixedMatrix {
  Fixed M11 = FixedOne, M12 = 0, M21 = 0, M22 = FixedOne;
};
GRFixedMatrix MatrixToMAT2(const GRMatrix& matrix);

// The dispatcher of the flags above; fill mode fmAlternate or fmWinding.
void GRPolygonDraw(Bitmap32& bitmap, const FixedPoints& points, Color32 color, int fillMode, bool closed,
                   int flags);
void GRPolyPolygonDraw(Bitmap32& bitmap, const FixedPolygons& polygons, Color32 color, int fillMode, bool closed,
                       int flags);
// The polygon filled with the brush (style 0), then its outline grown by the pen width
// filled in the pen colour (winding).
void GRPolygonPenBrush(Bitmap32& bitmap, const FixedPoints& points, bool closed, int fillMode, bool antialiased,
                       const GRBrush& brush, const GRPen& pen);

// Bezier paths: drawn only with 3n + 1 points (n >= 1) that do not all lie off one side.
void GRDrawBezier(Bitmap32& bitmap, const FixedPoints& path, Color32 color, int fillMode, bool closed, int flags);
void GRDrawBezierPenBrush(Bitmap32& bitmap, const FixedPoints& path, bool closed, int fillMode, bool antialiased,
                          const GRBrush& brush, const GRPen& pen);
// Each path flattened into its own polygon (empty when it is not drawable), drawn at once.
void GRPolyDrawBezier(Bitmap32& bitmap, const FixedPolygons& paths, Color32 color, int fillMode, bool closed,
                      int flags);

// The ellipse inscribed in a rectangle, closed, fill mode alternate.
void GRDrawEllipse(Bitmap32& bitmap, const FixedRect& rect, Color32 color, int flags);
void GRDrawEllipsePenBrush(Bitmap32& bitmap, const FixedRect& rect, const GRPen& pen, bool antialiased,
                           const GRBrush& brush);
// An ellipse of full width and height around a centre, rotated by `angle` radians.
void GRDrawRotatedEllipse(Bitmap32& bitmap, FixedPoint centre, Fixed width, Fixed height, Color32 color, int flags,
                          double angle);
// The elliptic arc from angle B to angle A (radians, counter-clockwise on the screen:
// y = cy - ry sin t), open.
void GRDrawArc(Bitmap32& bitmap, FixedPoint centre, Fixed radiusX, Color32 color, int flags, double angleA,
               double angleB, Fixed radiusY);
// The arc closed through the centre.
void GRDrawEllipticPie(Bitmap32& bitmap, FixedPoint centre, Fixed radiusX, Color32 color, int flags, double angleA,
                       double angleB, Fixed radiusY);
void GRDrawPie(Bitmap32& bitmap, FixedPoint centre, Fixed radius, Color32 color, int flags, double angleA,
               double angleB);
void GRDrawRoundRect(Bitmap32& bitmap, const FixedRect& rect, Fixed radius, int flags, Color32 color);
// A cardinal spline through each point array (arrays of fewer than 3 points draw nothing).
void GRPolyPolygonSpline(Bitmap32& bitmap, const FixedPolygons& polygons, Color32 color, int flags, bool closed,
                         double tension);
// Text as filled glyph outlines mapped by `matrix`; the offsets place the first
// character's baseline origin (fixed units); the pen advances by each character's
// mapped advance.
void GRDrawTransformedText(Bitmap32& bitmap, const FontSpec& font, Fixed xOffset, const GRMatrix& matrix, int flags,
                           Color32 color, const QString& text, Fixed yOffset);

// The paths the routines above draw.
FixedPoints EllipsePath(const FixedRect& rect);
FixedPoints RotatedEllipsePath(FixedPoint centre, Fixed width, Fixed height, double angle);
// Appends the arc from B to A to `path` (its start point first when the path is empty);
// adds nothing for an arc shorter than the minimum size.
void AddArcPath(FixedPoints& path, FixedPoint centre, Fixed radiusX, Fixed radiusY, double angleA, double angleB);
FixedPoints RoundRectPath(const FixedRect& rect, Fixed radius);
// Bezier path of a cardinal spline: 3n - 2 points open, 3n + 1 closed; empty below 3 points.
FixedPoints SplineToBezier(const FixedPoints& points, bool closed, double tension);

// Flattens a Bezier path into a polygon (the start point and the end of every leaf
// segment), culling segments that lie wholly off one side of `clip` (no culling when
// `clip` is all zero). False, and no polygon, when the path is not drawable.
bool FlattenBezier(const FixedPoints& path, const FixedRect& clip, FixedPoints& polygon);

bool SameFixedPoint(FixedPoint a, FixedPoint b);
FixedPoint FixedMidPoint(FixedPoint a, FixedPoint b);
void RotateFixedPoints(FixedPoints& points, FixedPoint centre, double angle);
// (x, y) through the 2 x 3 matrix [m[0] m[1] m[2]; m[3] m[4] m[5]].
void TransformFloatPoint(double& x, double& y, const double matrix[6]);
bool IsZeroFixedRect(const FixedRect& rect);

}  // namespace krv
