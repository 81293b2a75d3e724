#pragma once

#include <functional>

namespace krv {

// A damped secant method: each step goes half of the secant step from the older of the
// two latest points. Stops when |F| <= 0.005 at the newest point.
class TKRVNewtonRamson {
 public:
  using Function = std::function<double(double x)>;
  explicit TKRVNewtonRamson(Function function) : function_(std::move(function)) {}

  // The root found from x0 and x0 + step (a zero point is moved to 1e-8). Raises
  // "Newton-Ramson algorithm reached a constant function point" when the two latest
  // values are equal, "Newton-Ramson algorithm reached 1000 iterations" after 1000
  // steps; failures of the function pass unchanged.
  double Solve(double x0, double step) const;

 private:
  Function function_;
};

}  // namespace krv
