/*
 * Interpolates y over x with a natural cubic spline, one cubic per segment. Adding or sorting
 * points or changing the end condition only sets a dirty flag; the next Evaluate runs Prepare,
 * which finds the direction of x and, where x is usable, computes the coefficients. Evaluate then
 * looks for the segment, starting at the one used last. The x and y vectors are parallel by index,
 * so a change must touch both.
 */
#include "graph/data_spline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace krv {

namespace {

constexpr double kZeroStep = 1e-12;
constexpr double kRepeatedSlope = 1e10;

// The tolerance is relative to the smaller magnitude: 1000 matches values about 1e-9 away, 0
// matches only an exact 0.
bool sameX(double a, double b) { return std::fabs(a - b) <= std::min(std::fabs(a), std::fabs(b)) * 1e-12; }

// One row of the tridiagonal system.
struct Row {
  double sub = 0;
  double diag = 0;
  double super = 0;
  double right = 0;
};

// Thomas algorithm over rows lo..hi, the solution into c.
void solveTridiagonal(std::vector<Row>& rows, int lo, int hi, std::vector<double>& c) {
  for (int i = lo; i < hi; ++i) {
    Row& row = rows[static_cast<size_t>(i)];
    Row& next = rows[static_cast<size_t>(i) + 1];
    // With a pivot near zero the next row is left uneliminated, and divide below returns 0 for it,
    // so nothing divides by such a pivot.
    const double v = std::fabs(row.diag) <= kZeroStep ? 0 : next.sub / row.diag;
    if (std::fabs(v) > 1e-20) {
      next.sub = v;
      next.diag -= v * row.super;
      next.right -= v * row.right;
    } else {
      next.sub = 0;
    }
  }
  auto divide = [](double a, double b) { return std::fabs(b) <= kZeroStep ? 0.0 : a / b; };
  // Row hi is solved without its super term, so the unknown after hi must be zero.
  c[static_cast<size_t>(hi)] = divide(rows[static_cast<size_t>(hi)].right, rows[static_cast<size_t>(hi)].diag);
  for (int j = hi - 1; j >= lo; --j) {
    const Row& row = rows[static_cast<size_t>(j)];
    c[static_cast<size_t>(j)] = divide(row.right - row.super * c[static_cast<size_t>(j) + 1], row.diag);
  }
}

}  // namespace

void TQXDataSpline::AddPoint(TQXGraphPt pt) {
  xValues_.push_back(pt.X);
  yValues_.push_back(pt.Y);
  dirty_ = true;
}

TQXGraphPt TQXDataSpline::GetPoint(int index) const {
  return {xValues_.at(static_cast<size_t>(index)), yValues_.at(static_cast<size_t>(index))};
}

void TQXDataSpline::SetEndCondition(int value) {
  if (endCondition_ == value) return;
  endCondition_ = value;
  dirty_ = true;
}

void TQXDataSpline::SortPoints() {
  const int n = Count();
  dirty_ = true;
  if (n < 3) return;
  auto after = [&](int i, int j) {
    const double xi = xValues_[static_cast<size_t>(i)];
    const double xj = xValues_[static_cast<size_t>(j)];
    if (std::fabs(xi - xj) <= 1e-8) return yValues_[static_cast<size_t>(i)] > yValues_[static_cast<size_t>(j)];
    return xi > xj;
  };
  // Shell sort that swaps both vectors together. Ten points give the gaps 4, 2, 1; the pass at gap
  // 1 completes the order.
  for (int gap = (n - 1) / 2; gap > 0; gap /= 2)
    for (int i = gap; i < n; ++i)
      for (int j = i - gap; j >= 0 && after(j, j + gap); j -= gap) {
        std::swap(xValues_[static_cast<size_t>(j)], xValues_[static_cast<size_t>(j + gap)]);
        std::swap(yValues_[static_cast<size_t>(j)], yValues_[static_cast<size_t>(j + gap)]);
      }
}

void TQXDataSpline::Prepare() {
  if (!dirty_) return;
  dirty_ = false;
  const int n = Count();
  xIncreasing_ = n > 0 && xValues_.back() > xValues_.front();
  xUsable_ = true;
  if (xIncreasing_)
    for (int i = 1; i < n; ++i)
      if (xValues_[static_cast<size_t>(i) - 1] > xValues_[static_cast<size_t>(i)]) xUsable_ = false;
  // Without usable x the old coefficients stay, which is why Evaluate tests xUsable_ before
  // reading them.
  if (xUsable_) ComputeCoefficients();
}

void TQXDataSpline::ComputeCoefficients() {
  const int n = Count();
  coefficients_.assign(static_cast<size_t>(n), TQXSplineCoef{});
  if (n < 1) return;
  const auto& x = xValues_;
  const auto& y = yValues_;
  for (int i = 0; i < n; ++i) coefficients_[static_cast<size_t>(i)].a = y[static_cast<size_t>(i)];
  if (n < 2) return;
  std::vector<double> h(static_cast<size_t>(n) - 1);
  bool repeated = false;
  for (int i = 0; i + 1 < n; ++i) {
    h[static_cast<size_t>(i)] = x[static_cast<size_t>(i) + 1] - x[static_cast<size_t>(i)];
    if (std::fabs(h[static_cast<size_t>(i)]) <= kZeroStep) repeated = true;
  }
  // The system below divides by h, so a single repeated x turns the entire list into straight
  // pieces with c and d at 0. For x = 0, 1, 1, 2 the slopes are 1e10, 1e10, -1e10, -1e10.
  if (repeated) {
    // A vertical step at each repeated x: slopes of +-1e10, flipping at every step.
    coefficients_[0].b = kRepeatedSlope;
    for (int i = 1; i < n; ++i) {
      const double previous = coefficients_[static_cast<size_t>(i) - 1].b;
      coefficients_[static_cast<size_t>(i)].b =
          std::fabs(h[static_cast<size_t>(i) - 1]) <= kZeroStep ? -previous : previous;
    }
    return;
  }
  std::vector<Row> rows(static_cast<size_t>(n));
  rows[0] = Row{0, 1, 0, 0};
  // Inner rows make the slopes of neighbouring pieces meet. For (0,0), (1,1), (2,0) row 1 is 1, 4,
  // 1 with right side -6, so c[1] = -1.5.
  for (int i = 1; i <= n - 2; ++i) {
    const double h0 = h[static_cast<size_t>(i) - 1];
    const double h1 = h[static_cast<size_t>(i)];
    rows[static_cast<size_t>(i)] =
        Row{h0, 2 * (h0 + h1), h1,
            3 * ((y[static_cast<size_t>(i) + 1] - y[static_cast<size_t>(i)]) / h1 -
                 (y[static_cast<size_t>(i)] - y[static_cast<size_t>(i) - 1]) / h0)};
  }
  std::vector<double> c(static_cast<size_t>(n), 0.0);
  // Stops at n - 2 because c[n - 1] is zero at a natural end. With two points only row 0 is left
  // and the curve is a straight line.
  solveTridiagonal(rows, 0, n - 2, c);
  c[static_cast<size_t>(n) - 1] = 0;
  for (int i = 0; i < n; ++i) coefficients_[static_cast<size_t>(i)].c = c[static_cast<size_t>(i)];
  auto& k = coefficients_;
  // Chosen so that piece 0 reaches y[1]: 1 - (-1.5) / 3 = 1.5 in the example above. The loop
  // carries the slope on, so it must run upwards.
  k[0].b = (y[1] - y[0]) / h[0] - (2 * c[0] + c[1]) * h[0] / 3;
  for (int i = 1; i <= n - 2; ++i) {
    const size_t u = static_cast<size_t>(i);
    k[u].b = k[u - 1].b + (c[u - 1] + c[u]) * h[u - 1];
    k[u - 1].d = (c[u] - c[u - 1]) / (3 * h[u - 1]);
  }
  const size_t last = static_cast<size_t>(n) - 2;
  k[last].d = (c[last + 1] - c[last]) / (3 * h[last]);
}

bool TQXDataSpline::InSegment(int k, double x) const {
  const double a = xValues_[static_cast<size_t>(k)];
  const double b = xValues_[static_cast<size_t>(k) + 1];
  // Half open: a knot belongs to the piece that starts there, and a segment of zero length holds
  // no x.
  return xIncreasing_ ? a <= x && x < b : a >= x && x > b;
}

bool TQXDataSpline::BeforeSegment(int k, double x) const {
  const double a = xValues_[static_cast<size_t>(k)];
  return xIncreasing_ ? x < a : x > a;
}

int TQXDataSpline::FindSegment(double x) {
  const int segments = Count() - 1;
  if (segments < 1) return -1;
  for (int k : {lastSegment_, lastSegment_ + 1, lastSegment_ - 1})
    if (k >= 0 && k < segments && InSegment(k, x)) return k;
  // An x outside the points gets here too; the loop then narrows to the first or last segment,
  // whose cubic is extended.
  ++bisectionSearches_;
  int lo = 0;
  int hi = segments - 1;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (InSegment(mid, x)) return mid;
    if (BeforeSegment(mid, x))
      hi = mid;
    else
      lo = mid + 1;
  }
  return hi;
}

double TQXDataSpline::Evaluate(double x) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  Prepare();
  if (!xUsable_ || Count() == 0) return kNaN;
  // InSegment leaves out the end of a segment, so the last x is answered here. It is also the only
  // x at which a single point has a value.
  if (sameX(x, xValues_.back())) return yValues_.back();
  int k = FindSegment(x);
  if (k < 0) return kNaN;
  while (k > 0 && sameX(xValues_[static_cast<size_t>(k)], xValues_[static_cast<size_t>(k) - 1])) --k;
  lastSegment_ = k;
  const TQXSplineCoef& s = coefficients_[static_cast<size_t>(k)];
  const double u = x - xValues_[static_cast<size_t>(k)];
  return ((s.d * u + s.c) * u + s.b) * u + s.a;
}

}  // namespace krv
