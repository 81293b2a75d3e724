/*
 * Multiplies, applies, inverts and takes apart the affine matrices that place figure elements.
 * TTransformMatrix turns an element's expressions into such a matrix: a point is scaled, rotated,
 * then shifted so that the pivot lands on translation plus position. The decompositions go the
 * other way, reading angle and scales back through AngleAndScales.
 */
#include "figure/transform_matrix.h"

#include <cmath>

#include "core/float_checks.h"
#include "figure/element_expression.h"

namespace krv::fig {

namespace {

constexpr double kRadToDeg = 57.29577951308232;

// Angle (radians) and scales of a rotation-scale matrix.
void AngleAndScales(const TMatrix& m, double a, double& sx, double& sy) {
  const double s = std::sin(a);
  const double c = std::cos(a);
  // The rows are (c * sx, s * sx) and (-s * sy, c * sy), so either sine or cosine can be divided
  // out. Sine serves unless it is near zero, where cosine is close to 1 or -1. At 90 degrees with
  // sx 2, m12 is 2, and 2 / 1 gives 2.
  if (std::fabs(s) > 1e-6) {
    sx = CheckedDivide(m[m12], s);
    sy = CheckedDivide(-m[m21], s);
  } else {
    sx = CheckedDivide(m[m11], c);
    sy = CheckedDivide(m[m22], c);
  }
}

}  // namespace

void IdentityMatrix(TMatrix& m) { m = {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

TMatrix IdentityMatrix() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

void MultiplyMatrices(const TMatrix& a, const TMatrix& b, TMatrix& c) {
  // The separate result lets c be the same matrix as a or b, which MultiplyInto relies on.
  TMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
  c = r;
}

void TransformPoint(const TMatrix& m, double& px, double& py, double x, double y) {
  px = x * m[m11] + y * m[m21] + m[m31];
  py = x * m[m12] + y * m[m22] + m[m32];
}

// The last two arguments are passed by value, so the new y is still computed from the old x.
void TransformPointInPlace(const TMatrix& m, double& x, double& y) { TransformPoint(m, x, y, x, y); }

QPointF MapPoint(const TMatrix& m, double x, double y) {
  double px = 0;
  double py = 0;
  TransformPoint(m, px, py, x, y);
  return QPointF(px, py);
}

void InvertMatrix(TMatrix& m) {
  const double a = std::atan2(m[m12], m[m11]);
  const double s = std::sin(a);
  const double c = std::cos(a);
  double sx = 0;
  double sy = 0;
  AngleAndScales(m, a, sx, sy);
  // Everything is computed before the matrix changes, so a failure leaves it whole.
  const double n11 = CheckedDivide(c, sx);
  const double n21 = CheckedDivide(s, sx);
  double n12 = 0;
  double n22 = 0;
  // A flat y scale cannot be undone, so its column stays zero instead of raising as a zero x scale
  // does.
  if (std::fabs(sy) > 1e-6) {
    n12 = CheckedDivide(-s, sy);
    n22 = CheckedDivide(c, sy);
  }
  const double tx = m[m31];
  const double ty = m[m32];
  // The last row is minus the old translation times the inverted part: scale 2 with shift 10 gives
  // 0.5 and -5, so 3 goes to 16 and back to 3.
  m = {n11, n12, 0, n21, n22, 0, -n11 * tx - n21 * ty, -n12 * tx - n22 * ty, 1};
}

void DecomposeMatrix(const TMatrix& m, double& angle, double& sx, double& sy) {
  double a = 0;
  // For m11 -2, m22 3 and no shear this gives angle 0 and scales -2 and 3; atan2 would give 180
  // degrees with 2 and -3.
  if (!(m[m11] < -1e-6 && m[m22] != 0)) a = std::atan2(m[m12], m[m11]);
  AngleAndScales(m, a, sx, sy);
  angle = a * kRadToDeg;
}

void DecomposeWithPosition(const TMatrix& m, double ox, double oy, double tx, double ty, double& angle,
                           double& sx, double& sy, double& px, double& py) {
  const double a = std::atan2(m[m12], m[m11]);
  AngleAndScales(m, a, sx, sy);
  const double s = std::sin(a);
  const double c = std::cos(a);
  // Solves the last row of GetValues for the position, so the two formulas must change together.
  px = sx * ox * c + m[m31] - sy * oy * s - tx;
  py = sx * ox * s + m[m32] + sy * oy * c - ty;
  angle = a * kRadToDeg;
}

double TTransformMatrix::Entry(int row, int column) const {
  if (row < 1 || row > 3 || column < 1 || column > 3) RaiseRangeError();
  if (column == 3) return row == 3 ? 1 : 0;
  const double c = s_.Cosine->Evaluate(s_.Problem);
  const double s = s_.Sine->Evaluate(s_.Problem);
  if (row == 1) return column == 1 ? c * s_.ScaleX->Evaluate(s_.Problem) : s * s_.ScaleX->Evaluate(s_.Problem);
  if (row == 2) return column == 1 ? -s * s_.ScaleY->Evaluate(s_.Problem) : c * s_.ScaleY->Evaluate(s_.Problem);
  const double sx = s_.ScaleX->Evaluate(s_.Problem);
  const double sy = s_.ScaleY->Evaluate(s_.Problem);
  const double ox = s_.PivotX->Evaluate(s_.Problem);
  const double oy = s_.PivotY->Evaluate(s_.Problem);
  if (column == 1) return -ox * sx * c + oy * sy * s + s_.TranslationX->Evaluate(s_.Problem) + s_.PositionX->Evaluate(s_.Problem);
  return -ox * sx * s - oy * sy * c + s_.TranslationY->Evaluate(s_.Problem) + s_.PositionY->Evaluate(s_.Problem);
}

void TTransformMatrix::GetValues(TMatrix& m) const {
  const double c = s_.Cosine->Evaluate(s_.Problem);
  const double s = s_.Sine->Evaluate(s_.Problem);
  const double sx = s_.ScaleX->Evaluate(s_.Problem);
  const double sy = s_.ScaleY->Evaluate(s_.Problem);
  const double ox = s_.PivotX->Evaluate(s_.Problem);
  const double oy = s_.PivotY->Evaluate(s_.Problem);
  const double tx = s_.TranslationX->Evaluate(s_.Problem);
  const double ty = s_.TranslationY->Evaluate(s_.Problem);
  const double px = s_.PositionX->Evaluate(s_.Problem);
  const double py = s_.PositionY->Evaluate(s_.Problem);
  // The last row cancels the scaled and rotated pivot: without rotation, ox 5 and sx 2 put it at
  // 10, and -10 takes that away, leaving tx + px. Entry repeats these formulas and must stay in
  // step.
  m = {c * sx, s * sx, 0, -s * sy, c * sy, 0,
       -ox * sx * c + oy * sy * s + tx + px, -ox * sx * s - oy * sy * c + ty + py, 1};
}

void TTransformMatrix::MultiplyInto(TMatrix& p) const {
  TMatrix own;
  GetValues(own);
  MultiplyMatrices(own, p, p);
}

}  // namespace krv::fig
