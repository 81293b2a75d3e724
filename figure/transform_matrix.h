#pragma once

#include <QPointF>
#include <array>

namespace krv {
class TKRVProblem;
}

namespace krv::fig {

class ElementExpression;

// An affine matrix of figure geometry as nine doubles, row by row, in the row-vector
// convention: a point (x, y) maps to (x, y, 1) * M. Entries m11..m32 are those of
// QTransform; the third column stays (0, 0, 1).
using TMatrix = std::array<double, 9>;
// The positions of the entries in a TMatrix.
enum TMatrixEntry { m11, m12, m13, m21, m22, m23, m31, m32, m33 };

void IdentityMatrix(TMatrix& m);
TMatrix IdentityMatrix();
// C := A * B (first A, then B).
void MultiplyMatrices(const TMatrix& a, const TMatrix& b, TMatrix& c);
// (x, y) * M.
void TransformPoint(const TMatrix& m, double& px, double& py, double x, double y);
void TransformPointInPlace(const TMatrix& m, double& x, double& y);
// (x, y) * M as a point.
QPointF MapPoint(const TMatrix& m, double x, double y);
// Inverts, in place, a matrix made of rotation, scale and translation. A zero x
// scale raises "Floating point division by zero" before anything is changed.
void InvertMatrix(TMatrix& m);
// The rotation in degrees and the two scales of M. A mirrored matrix (m11 < 0 and
// m22 not zero) keeps angle 0 and a negative x scale.
void DecomposeMatrix(const TMatrix& m, double& angle, double& sx, double& sy);
// Angle and scales as DecomposeMatrix without the mirrored case, and the position
// that reproduces M for the pivot (ox, oy) and the translation (tx, ty).
void DecomposeWithPosition(const TMatrix& m, double ox, double oy, double tx, double ty, double& angle,
                           double& sx, double& sy, double& px, double& py);

// An element's matrix over ten of its expressions. It holds no numbers: every read
// evaluates the expressions it needs (over the exercise's variables), so it follows
// the variables. Elements make one when asked rather than keep one each.
class TTransformMatrix {
 public:
  struct Sources {
    const ElementExpression* TranslationX;
    const ElementExpression* TranslationY;
    const ElementExpression* PivotX;
    const ElementExpression* PivotY;
    const ElementExpression* ScaleX;
    const ElementExpression* ScaleY;
    const ElementExpression* Cosine;
    const ElementExpression* Sine;
    const ElementExpression* PositionX;
    const ElementExpression* PositionY;
    TKRVProblem* Problem;
  };
  explicit TTransformMatrix(const Sources& sources) : s_(sources) {}

  // Row and column count from 1; others are a range error.
  double Entry(int row, int column) const;
  // All nine entries, each expression evaluated once.
  void GetValues(TMatrix& m) const;
  // P := M * P.
  void MultiplyInto(TMatrix& p) const;

 private:
  Sources s_;
};

}  // namespace krv::fig
