#pragma once

#include <vector>

#include "core/segment_intersection.h"

namespace krv {

// One piece of a spline: a + b u + c u^2 + d u^3 with u = x - x(i).
struct TQXSplineCoef {
  double a = 0;
  double b = 0;
  double c = 0;
  double d = 0;
};
using TQXSplineCoefArray = std::vector<TQXSplineCoef>;

// A natural cubic spline y of x through a list of points. The coefficients are worked
// out on the first evaluation after a change; an evaluation starts its search at the
// segment of the one before, so evaluations at increasing x are cheap. It never raises:
// points that allow no curve y of x give NaN.
class TQXDataSpline {
 public:
  void AddPoint(TQXGraphPt pt);
  TQXGraphPt GetPoint(int index) const;
  int Count() const { return static_cast<int>(xValues_.size()); }
  const std::vector<double>& XValues() const { return xValues_; }
  const std::vector<double>& YValues() const { return yValues_; }

  // 0: the natural spline (second derivative zero at both ends), the only one built.
  int EndCondition() const { return endCondition_; }
  void SetEndCondition(int value);

  // By x ascending, equal x (within 1e-8) by y ascending; fewer than three points stay
  // as they are.
  void SortPoints();

  // The value at x: the end pieces extend beyond the first and the last point; NaN when
  // the points allow no curve (x not in order, fewer than two points away from the one).
  double Evaluate(double x);

  // After an evaluation: the coefficients and the segment it used.
  const TQXSplineCoefArray& Coefficients() const { return coefficients_; }
  int LastSegment() const { return lastSegment_; }
  // How many evaluations had to search their segment by bisection.
  int BisectionSearches() const { return bisectionSearches_; }

 private:
  void Prepare();
  void ComputeCoefficients();
  int FindSegment(double x);
  bool InSegment(int k, double x) const;
  bool BeforeSegment(int k, double x) const;

  std::vector<double> xValues_;
  std::vector<double> yValues_;
  TQXSplineCoefArray coefficients_;
  int endCondition_ = 0;
  bool dirty_ = true;
  bool xIncreasing_ = false;
  bool xUsable_ = false;
  int lastSegment_ = 0;
  int bisectionSearches_ = 0;
};

}  // namespace krv
