/*
 * Checks the arithmetic and containers under the graph code: number text, powers, angles, wide
 * segments, point and object lists, and access to ordered pairs. The tests are independent of each
 * other and pin down edge cases more than ordinary results. Arithmetic without a usable result is
 * expected to throw FloatError, and a bad index or an integer overflow KrvError.
 */
#include "graph/plane_geometry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numbers>
#include <string>

#include "core/float_checks.h"
#include "core/ordered_pair.h"
#include "graph/object_list.h"
#include "graph/point_list.h"

namespace krv {
namespace {

TEST(PlaneGeometry, CoordToStrTrimsZeros) {
  // At most four decimals are kept, so 0.12346 becomes 0.1235. A value that rounds to zero also
  // loses its sign: -0.00004 gives 0 and not -0.
  const std::pair<double, const char*> cases[] = {{2, "2"},     {-0.5, "-0.5"}, {0.12346, "0.1235"},
                                                  {0.0000004, "0"}, {100, "100"}, {-0.00004, "0"}};
  for (auto [value, text] : cases) EXPECT_EQ(CoordToStr(value), text) << value;
}

TEST(PlaneGeometry, PowerKeepsTheLoopsResultsAndNeverHangs) {
  EXPECT_EQ(Power(2, 3), 8);
  EXPECT_DOUBLE_EQ(Power(2, 0.5), std::sqrt(2.0));
  EXPECT_EQ(Power(0, 0.5), 0);
  EXPECT_EQ(Power(2, -2), 0.25);
  EXPECT_EQ(Power(-2, 3), -8);
  EXPECT_EQ(Power(3, 100), std::pow(3.0, 100));
  const auto start = std::chrono::steady_clock::now();
  // One multiplication for each unit of the exponent would take a billion rounds here; the result
  // has to underflow to 0 within the second allowed below.
  EXPECT_EQ(Power(2, -1e9), 0);
  EXPECT_EQ(Power(2, -1e300), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_THROW(Power(0, -1e9), FloatError);  // as the loop's division would
  EXPECT_THROW(Power(0, -2), FloatError);
  EXPECT_THROW(Power(-2, 0.5), FloatError);
  EXPECT_THROW(Power(10, 1000.5), FloatError);  // overflow
}

TEST(PlaneGeometry, VectorAngleTakesDyFirst) {
  // Arguments are dy, then dx, and the result is counted from 0 up to a full turn: dy = -1 with dx
  // = 0 points straight down, at three quarters of a turn. Swapped arguments would give half a
  // turn.
  EXPECT_DOUBLE_EQ(VectorAngle(-1, 0), 3 * std::numbers::pi / 2);
  EXPECT_EQ(VectorAngle(0, 0), 0);
  EXPECT_DOUBLE_EQ(VectorAngle(1, -1), 3 * std::numbers::pi / 4);
  EXPECT_DOUBLE_EQ(VectorAngle(-1, 1), 7 * std::numbers::pi / 4);
  EXPECT_DOUBLE_EQ(ArcCosPositive(0.5), std::acos(0.5));
  // Zero is refused, although its arc cosine exists.
  EXPECT_THROW(ArcCosPositive(0), FloatError);
}

TEST(PlaneGeometry, IntegerLengthsAndWideSegments) {
  EXPECT_EQ(IntVectorLength(3, 4), 5);
  // The sum of squares has to fit a signed 32-bit integer: 50000 squared is 2500000000, past the
  // limit of 2147483647, while 46340 squared is 2147395600 and just fits.
  EXPECT_THROW(IntVectorLength(50000, 0), KrvError);
  EXPECT_EQ(IntVectorLength(46340, 0), 46340);

  TDoublePtList corners;
  ThickLinePolygon({0, 0}, {10, 0}, 3, corners);
  ASSERT_EQ(corners.Count(), 4);
  // A width of 3 puts the corners 1 and not 1.5 from the middle line, so they span the three rows
  // -1, 0 and 1.
  const double expected[4][2] = {{0, -1}, {10, -1}, {10, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(corners.GetX(i), expected[i][0]);
    EXPECT_DOUBLE_EQ(corners.GetY(i), expected[i][1]);
  }

  int l, t, r, b;
  NormalizedRect({9, 2}, {1, 7}, l, t, r, b);
  EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({1, 2, 9, 7}));
  TDoublePoint p{5, 1}, q{2, 3};
  // X and Y are sorted separately, so the results need not be either of the given points: (5, 1)
  // and (2, 3) become (2, 1) and (5, 3).
  SortCorners(p, q);
  EXPECT_TRUE(SameDoublePoint(p, {2, 1}));
  EXPECT_TRUE(SameDoublePoint(q, {5, 3}));
}

TEST(PointList, PolygonTestIsHalfOpen) {
  TDoublePtList square;
  EXPECT_FALSE(square.PointInPolygon(0, 0));
  for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}}) square.AddXY(x, y);
  // The left edge belongs to the polygon and the right one does not, so two polygons sharing such
  // an edge don't both claim a point on it.
  EXPECT_TRUE(square.PointInPolygon(0, 5));
  EXPECT_FALSE(square.PointInPolygon(10, 5));
  EXPECT_TRUE(square.PointInPolygon(5, 5));
  EXPECT_FALSE(square.PointInPolygon(15, 5));
}

TEST(PointList, PointsKeepTheirAddresses) {
  TDoublePtList list;
  list.AddXY(1, 1);
  list.AddXY(2, 2);
  TDoublePoint* second = list.Item(1);
  // A pointer to an item must survive insertions in front of it. The count then goes from 102 to
  // 101 when that item is removed, and the first item is the last one inserted, 99, until it is
  // deleted.
  for (int i = 0; i < 100; ++i) list.InsertXY(0, i, i);
  EXPECT_EQ(second->x, 2);
  EXPECT_TRUE(list.RemoveAndFree(second));
  EXPECT_FALSE(list.RemoveAndFree(second));
  EXPECT_EQ(list.Count(), 101);
  list.Delete(0);
  EXPECT_EQ(list.GetX(0), 98);
  EXPECT_THROW(list.GetX(500), KrvError);
  EXPECT_THROW(list.InsertXY(-1, 0, 0), KrvError);
  TDoublePtList copy = list;
  copy.SetX(0, 42);
  // The copy has points of its own, so changing it leaves the list as it was.
  EXPECT_EQ(list.GetX(0), 98);
  list.FreeAll();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ObjectList, MoveListItemsKeepsTheBlockInOrder) {
  struct Case {
    int from, to, count;
    std::string expected;
  };
  // The target is the block's index after the move: taking bc out of abcdef leaves adef, and
  // putting it back at 4 gives adefbc. A block that would not fit at the target, as 2 items at 5
  // of 6, is left where it is.
  const Case cases[] = {{1, 4, 2, "adefbc"}, {4, 1, 2, "aefbcd"}, {2, 2, 3, "abcdef"}, {0, 3, 0, "abcdef"},
                        {3, 5, 2, "abcdef"}};
  for (const Case& c : cases) {
    std::string s = "abcdef";
    std::vector<char> v(s.begin(), s.end());
    MoveListItems(v, c.from, c.to, c.count);
    EXPECT_EQ(std::string(v.begin(), v.end()), c.expected) << c.from << "->" << c.to;
  }
  TQXObjectList<std::string> owned;
  owned.Add(std::make_unique<std::string>("x"));
  std::string* y = owned.Add(std::make_unique<std::string>("y"));
  owned.Move(1, 0);
  // Moving changes the order of the pointers and not the objects, so y stays valid; Extract then
  // hands its ownership to the caller.
  EXPECT_EQ(owned[0], y);
  std::unique_ptr<std::string> taken = owned.Extract(y);
  EXPECT_EQ(*taken, "y");
  EXPECT_EQ(owned.Count(), 1);
}

TEST(OrderedPairs, ComponentOrTheValueItself) {
  const Variant pair = VarOrderedPairCreate(Variant(1.5), Variant(2.5));
  EXPECT_EQ(OrderedPairXOrValue(pair).asDouble(), 1.5);
  EXPECT_EQ(OrderedPairYOrValue(pair).asDouble(), 2.5);
  EXPECT_EQ(OrderedPairXOrValue(Variant(7.0)).asDouble(), 7.0);
  // A comma in a string does not make it a pair; the string comes back whole.
  EXPECT_EQ(OrderedPairYOrValue(Variant(QString("a,b"))).asString(), "a,b");
}

}  // namespace
}  // namespace krv
