/*
 * Runs SegmentIntersection over a table of segment pairs and checks both its verdict and the point
 * it writes.
 */
#include "core/segment_intersection.h"

#include <gtest/gtest.h>

namespace krv {
namespace {

TEST(SegmentIntersection, MeetsWithinTheToleranceAndLeavesThePointAloneOtherwise) {
  struct Case {
    TQXGraphPt a0, a1, b0, b1;
    // A fraction of the segment's length, not a distance: on a segment 10 long, 0.02 reaches to x
    // = 10.2, so 10.1 meets and 10.3 does not.
    double tolerance;
    bool meets;
    TQXGraphPt at;
  };
  const Case cases[] = {
      {{0, 10}, {10, 0}, {0, 0}, {10, 10}, 0.02, true, {5, 5}},         // crossing diagonals
      {{0, 0}, {10, 0}, {5, -1}, {5, 10}, 0, true, {5, 0}},             // meets inside B
      {{0, 0}, {10, 0}, {10.1, -1}, {10.1, 1}, 0.02, true, {10.1, 0}},  // 1% beyond A's end
      {{0, 0}, {10, 0}, {10.3, -1}, {10.3, 1}, 0.02, false, {}},        // 3% beyond A's end
      {{0, 0}, {10, 0}, {5, 1}, {5, 3}, 0.02, false, {}},               // B stops short of A
      {{0, 0}, {10, 10}, {0, 1}, {10, 11}, 0.02, false, {}},            // parallel
      {{0, 0}, {0, 0}, {0, 0}, {1, 1}, 0.02, false, {}},                // degenerate A
  };
  for (const Case& c : cases) {
    // No row meets at (-7, -7), so a miss that still wrote to the point would be noticed.
    TQXGraphPt p = GraphPt(-7, -7);
    EXPECT_EQ(SegmentIntersection(c.a0, c.a1, c.b0, c.b1, p, c.tolerance), c.meets) << c.b0.X;
    const TQXGraphPt expected = c.meets ? c.at : GraphPt(-7, -7);
    EXPECT_NEAR(p.X, expected.X, 1e-12) << c.b0.X;
    EXPECT_NEAR(p.Y, expected.Y, 1e-12) << c.b0.X;
  }
}

}  // namespace
}  // namespace krv
