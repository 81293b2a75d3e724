#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include "graph/point_list.h"

namespace krv {

// A coordinate as graph XML writes it: four decimals, trailing "0"s and then a
// trailing "." removed, "." on every locale; |value| < 1e-6 gives "0".
QString CoordToStr(double value);
// sqrt(dx^2 + dy^2); a sum beyond the 32-bit range raises KrvError "Integer overflow".
double IntVectorLength(int dx, int dy);
// Appends to `list` the four corners of the segment p1-p2 widened to a pen width.
void ThickLinePolygon(QPoint p1, QPoint p2, double width, TDoublePtList& list);
// The direction of the vector (dx, dy) in [0, 2 pi); the y component comes first.
double VectorAngle(double dy, double dx);
// The arc cosine of x for 0 < x <= 1; 0 raises the division-by-zero error.
double ArcCosPositive(double x);
// base to the power exponent: whole exponents up to 100 in magnitude by repeated
// multiplication (or division), others through logarithms (0 for a base of 0).
double Power(double base, double exponent);
// The integer rectangle spanned by two points, smaller coordinates first (right and
// bottom are the larger coordinates, not one past them).
void NormalizedRect(QPoint p1, QPoint p2, int& left, int& top, int& right, int& bottom);
// Exchanges coordinates so that p1 holds the smaller x and y, p2 the larger ones.
void SortCorners(TDoublePoint& p1, TDoublePoint& p2);
double MinDouble(double a, double b);
double MaxDouble(double a, double b);

}  // namespace krv
