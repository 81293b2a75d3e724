/*
 * Checks the curve that TQXDataSpline lays through its points: values, segment coefficients,
 * sorting and the search for the segment an x falls in. Points keep the order in which they were
 * added until SortPoints is called, which is why the shuffled three-point case sorts before it
 * evaluates. Where the points give no curve y of x, the answer is NaN and not an exception.
 */
#include "graph/data_spline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace krv {
namespace {

TQXDataSpline splineThrough(std::initializer_list<TQXGraphPt> points) {
  TQXDataSpline spline;
  for (TQXGraphPt p : points) spline.AddPoint(p);
  return spline;
}

TEST(DataSpline, NaturalSplineThroughThreePoints) {
  TQXDataSpline spline = splineThrough({{0, 0}, {1, 1}, {2, 0}});
  // A natural spline has no curvature at its ends, so with unit spacing 4c = 3((0-1)-(1-0)) = -6
  // gives c = -1.5 at the middle point. Then b = 1 + 1.5/3 = 1.5 and d = -1.5/3 = -0.5 on the
  // first segment, and 1.5*0.5 - 0.5*0.125 = 0.6875.
  EXPECT_DOUBLE_EQ(spline.Evaluate(0.5), 0.6875);
  const TQXSplineCoefArray& k = spline.Coefficients();
  EXPECT_DOUBLE_EQ(k[1].c, -1.5);
  EXPECT_DOUBLE_EQ(k[0].b, 1.5);
  EXPECT_DOUBLE_EQ(k[0].d, -0.5);
  EXPECT_DOUBLE_EQ(spline.Evaluate(2), 0);  // the last x: its y, though no segment starts there
  EXPECT_DOUBLE_EQ(spline.Evaluate(1.5), 0.6875);

  TQXDataSpline shuffled = splineThrough({{2, 0}, {0, 0}, {1, 1}});
  shuffled.SortPoints();
  EXPECT_DOUBLE_EQ(shuffled.Evaluate(0.5), 0.6875);
  EXPECT_EQ(shuffled.GetPoint(0).X, 0);
}

TEST(DataSpline, SortPointsOrdersEqualXByY) {
  TQXDataSpline spline = splineThrough({{3, 1}, {1, 5}, {1, 2}, {0, 0}, {2, 2}});
  spline.SortPoints();
  std::vector<std::pair<double, double>> got;
  for (int i = 0; i < spline.Count(); ++i) got.emplace_back(spline.GetPoint(i).X, spline.GetPoint(i).Y);
  EXPECT_EQ(got, (std::vector<std::pair<double, double>>{{0, 0}, {1, 2}, {1, 5}, {2, 2}, {3, 1}}));

  TQXDataSpline two = splineThrough({{1, 0}, {0, 0}});
  two.SortPoints();  // fewer than three points stay as they are
  EXPECT_EQ(two.GetPoint(0).X, 1);
}

TEST(DataSpline, FewPointsAndRepeatedX) {
  TQXDataSpline line = splineThrough({{0, 1}, {2, 5}});
  EXPECT_DOUBLE_EQ(line.Evaluate(1), 3);
  EXPECT_DOUBLE_EQ(line.Evaluate(-1), -1);
  EXPECT_DOUBLE_EQ(line.Evaluate(4), 9);

  TQXDataSpline decreasing = splineThrough({{2, 5}, {0, 1}});
  EXPECT_DOUBLE_EQ(decreasing.Evaluate(1), 3);

  TQXDataSpline step = splineThrough({{1, 0}, {1, 4}});
  step.Evaluate(1);
  // Equal x values leave no finite slope, so b holds 1e10 with a sign in place of a division by
  // zero.
  EXPECT_EQ(step.Coefficients()[0].b, 1e10);
  EXPECT_EQ(step.Coefficients()[1].b, -1e10);

  // Increasing overall but out of order inside: no curve y of x.
  EXPECT_TRUE(std::isnan(splineThrough({{0, 0}, {2, 1}, {1, 0}, {3, 2}}).Evaluate(0.5)));

  TQXDataSpline single = splineThrough({{3, 7}});
  EXPECT_EQ(single.Evaluate(3), 7);
  EXPECT_TRUE(std::isnan(single.Evaluate(4)));
  EXPECT_TRUE(std::isnan(TQXDataSpline().Evaluate(0)));
}

TEST(DataSpline, OrderedEvaluationsNeverBisect) {
  TQXDataSpline spline;
  for (int i = 0; i < 12; ++i) spline.AddPoint({i * 0.7, std::sin(i)});
  const double first = spline.GetPoint(0).X;
  const double last = spline.GetPoint(11).X;
  std::vector<bool> seen(11, false);
  for (int i = 0; i <= 100; ++i) {
    // The 101 steps of 0.077 put about nine evaluations in each 0.7 wide segment, so none of the
    // 11 is skipped.
    const double x = first + (last - first) * i / 100;
    EXPECT_TRUE(std::isfinite(spline.Evaluate(x)));
    seen[static_cast<size_t>(spline.LastSegment())] = true;
  }
  EXPECT_EQ(spline.BisectionSearches(), 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 11);
  // A jump backwards searches by bisection, and finds the right piece.
  EXPECT_DOUBLE_EQ(spline.Evaluate(0.7), std::sin(1));
  EXPECT_EQ(spline.BisectionSearches(), 1);
}

}  // namespace
}  // namespace krv
