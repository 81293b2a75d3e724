#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "equation/vertical_alignment.h"
#include "platform/canvas/bitmap32.h"

namespace krv {

// The drawing vocabulary of graphs: line styles, point markers, alignments (their
// keywords are the words the exercise XML uses, index = enum value), dash patterns,
// markers, arrowheads, wide and styled polylines, the fill marker of regions and
// antialiased text.

enum TQXGRLineStyle { grSolid, grDashed, grDotted, grDashDot };
enum TQXGRShape { grNone, grCircle, grSquare, grDiamond, grCross, grPlus, grTriangle };
enum TQXHAlignment { taLeftJustify, taRightJustify, taCenter };

const QStringList& LineStyleKeywords();   // "Solid", "Dashed", "Dotted", "Dashdot"
const QStringList& ShapeKeywords();       // "None", "Circle", "Square", "Diamond", "Cross", "Plus", "Triangle"
const QStringList& VAlignmentKeywords();  // "Top", "Bottom", "Middle"
const QStringList& HAlignmentKeywords();  // "Left", "Right", "Center"
// The dash pattern of a style, one character per pixel: "1" drawn, "0" left out.
const QString& LineStylePattern(TQXGRLineStyle style);

// Text format flags of the text routines.
constexpr int DT_CENTER = 0x1;
constexpr int DT_VCENTER = 0x4;
constexpr int DT_WORDBREAK = 0x10;
constexpr int DT_CALCRECT = 0x400;

// Sets the stipple to the style's pattern: the colour for "1", $00FFFFFF for "0".
void GRSetLineStyle(Bitmap32& bitmap, TQXGRLineStyle style, Color32 color);
// A point marker centred on the fixed point (x, y); radius in whole pixels.
void GRDrawMarker(Bitmap32& bitmap, TQXGRShape shape, Fixed x, int radius, bool filled, Color32 fillColor,
                  Color32 outlineColor, Fixed y);
// A filled arrowhead at the tip pointing away from `from`; size in pixels.
void GRArrowHead(Bitmap32& bitmap, FixedPoint from, FixedPoint tip, double size, Color32 color);
// A polyline of a width in pixels (0: the thinnest antialiased line) and a style.
void GRPolyline(Bitmap32& bitmap, const FixedPoints& points, Color32 color, double width, TQXGRLineStyle style);
void GRStyledPolyline(Bitmap32& bitmap, const FixedPoints& points, Color32 color, double width,
                      TQXGRLineStyle style);
void GREllipseOutline(Bitmap32& bitmap, const FixedRect& rect, Color32 color, double width, TQXGRLineStyle style);
// The marker that shaded regions show at their seed pixel (a, c).
void GRDrawFillMarker(Bitmap32& bitmap, int a, int c, Color32 fillColor, bool filled, Color32 outlineColor);

// Size in pixels of a text in the bitmap's font at an antialiasing level (0..4), on
// one line or wrapped at blanks to a width.
QSize GRTextExtent(Bitmap32& bitmap, const QString& text, int aliasLevel);
QSize GRTextExtentWrapped(Bitmap32& bitmap, const QString& text, int aliasLevel, int width);
// Draws text in the bitmap's font into `rect` (DT_CENTER, DT_VCENTER, DT_WORDBREAK), or
// with DT_CALCRECT only measures it: `rect` then becomes (left, top, left + w, top + h)
// as QRect(left, top, w, h). Level L > 0 renders at 2^L times the size and averages
// blocks of 2^L x 2^L pixels; level 0 uses the font's own antialiasing. The colour's
// alpha is the text's opacity.
void GRDrawText(Bitmap32& bitmap, const QString& text, int aliasLevel, int format, QRect& rect, Color32 color);

// Moves the bitmap's pen (fixed coordinates).
Bitmap32& GRMoveTo(Bitmap32& bitmap, Fixed x, Fixed y);
// An antialiased subpixel line in the pen colour from the pen to (x, y), unless both
// lie in one whole pixel; the pen then moves there.
void GRLineToIfMoved(Bitmap32& bitmap, Fixed x, Fixed y);

// Swaps coordinates so that left <= right and top <= bottom.
void OrderRect(int& left, int& top, int& right, int& bottom);
// Distance from (px, py) to the segment (x1, y1)-(x2, y2), or to its whole line.
double PointSegmentDistance(double px, double py, bool toLine, double x1, double y1, double x2, double y2);

}  // namespace krv
