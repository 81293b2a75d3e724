#include "charts/polyline_crossings.h"

#include <algorithm>
#include <cmath>

namespace krv {

namespace {

// Equal within 1e-12 of the smaller magnitude, so a zero matches only zero; NaN
// matches nothing.
bool RelativelyEqual(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::min(std::fabs(a), std::fabs(b)); }

// The other coordinate at `c` along the segment from (a0, b0) to (a1, b1), where a is
// the compared coordinate; the smaller b when the arithmetic has no answer.
double Interpolate(double a0, double b0, double a1, double b1, double c) {
  const double span = a1 - a0;
  const double value = (b1 - b0) * (c - a0) / span + b0;
  const bool inputsDefined = !std::isnan(a0) && !std::isnan(b0) && !std::isnan(a1) && !std::isnan(b1);
  if (inputsDefined && (span == 0 || std::isnan(value))) return std::min(b0, b1);
  return value;
}

// `along` picks the compared coordinate: X for the line x = c, Y for y = c.
template <double TQXGraphPt::*along, double TQXGraphPt::*other>
std::vector<TQXGraphPt> Crossings(const std::vector<TQXGraphPt>& points, double c) {
  std::vector<TQXGraphPt> result;
  const size_t n = points.size();
  for (size_t i = 1; i < n; ++i) {
    const double a0 = points[i - 1].*along, b0 = points[i - 1].*other;
    const double a1 = points[i].*along, b1 = points[i].*other;
    double value = 0;
    if (a1 > a0) {
      const bool atStart = c >= a0 || RelativelyEqual(c, a0);
      if (!atStart || !(c < a1 || (i == n - 1 && RelativelyEqual(c, a1)))) continue;
      value = Interpolate(a0, b0, a1, b1, c);
    } else {
      const bool atEnd = c >= a1 || RelativelyEqual(c, a1);
      if (!atEnd || !(c < a0 || (i == 1 && RelativelyEqual(c, a0)))) continue;
      value = Interpolate(a1, b1, a0, b0, c);
    }
    TQXGraphPt found;
    found.*along = c;
    found.*other = value;
    result.push_back(found);
  }
  return result;
}

}  // namespace

std::vector<TQXGraphPt> CrossingsAtX(const std::vector<TQXGraphPt>& points, double c) {
  return Crossings<&TQXGraphPt::X, &TQXGraphPt::Y>(points, c);
}

std::vector<TQXGraphPt> CrossingsAtY(const std::vector<TQXGraphPt>& points, double c) {
  return Crossings<&TQXGraphPt::Y, &TQXGraphPt::X>(points, c);
}

}  // namespace krv
