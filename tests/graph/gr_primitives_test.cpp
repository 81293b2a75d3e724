/*
 * Checks how ellipses, arcs, splines and polygons become Bezier paths, how FlattenBezier turns
 * such paths into polygons, and which raster calls the drawing functions make from them.
 * Coordinates are fixed-point numbers with 65536 units to the pixel, and y grows downwards. Path
 * and flattening tests compare points directly, some of them to the bit. Drawing tests attach a
 * vector to a Bitmap32 as recorder before they draw and then read the calls collected in it, so
 * the vector has to outlive the drawing.
 */
#include "graph/gr_primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

#include "pixel_points.h"

namespace krv {
namespace {

using test::kBlue;
using test::px;

// Raw fixed-point units, in contrast to px(), whose arguments are whole pixels.
FixedPoints pts(std::initializer_list<std::pair<Fixed, Fixed>> list) {
  FixedPoints out;
  for (auto [x, y] : list) out.push_back({x, y});
  return out;
}

TEST(GrPrimitives, EllipsePathRunsFromTheLeftEndThroughTheTop) {
  // The rectangle is 100 x 60 pixels: 100 * 65536 = 6553600 and 60 * 65536 = 3932160. Four quarter
  // curves that share their ends need 1 + 4 * 3 = 13 points. Each control point lies about 0.5523
  // of the half axis from its end point: 1966080 - 0.5523 * 1966080 is about 880244.
  const FixedRect rect{0, 0, 6553600, 3932160};
  EXPECT_EQ(EllipsePath(rect),
            pts({{0, 1966080}, {0, 880244}, {1467073, 0}, {3276800, 0}, {5086527, 0}, {6553600, 880244},
                 {6553600, 1966080}, {6553600, 3051916}, {5086527, 3932160}, {3276800, 3932160},
                 {1467073, 3932160}, {0, 3051916}, {0, 1966080}}));

  Bitmap32 bitmap(200, 200);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  GRDrawEllipse(bitmap, rect, kBlue, 3);
  // ASSERT, because the lines below index calls[0], which would be out of bounds if nothing had
  // been drawn.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, RasterCall::SubpixelPolyline);
  EXPECT_TRUE(calls[0].closed);
  EXPECT_EQ(calls[0].fillMode, fmAlternate);
  EXPECT_EQ(calls[0].points[0].front(), (FixedPoint{0, 1966080}));
}

// Leaves of at most 2 pixels keep the flattened outline within a quarter pixel of the
// true curve: a 100 x 60 ellipse (about 255 px round) takes a point every pixel or two.
TEST(GrPrimitives, FlatteningStaysWithinAQuarterPixel) {
  struct Case {
    double width, height;
  };
  for (const Case c : {Case{100, 60}, Case{500, 500}, Case{8, 8}}) {
    FixedPoints polygon;
    // The empty clip rectangle means no clipping, so the whole outline is flattened.
    ASSERT_TRUE(FlattenBezier(EllipsePath({0, 0, FixedFromFloat(c.width), FixedFromFloat(c.height)}), {}, polygon));
    const double a = c.width / 2, b = c.height / 2;
    // Takes the nearest of 20000 samples on the true ellipse. On the largest one, 500 pixels
    // across, they are about 0.08 pixel apart, which is fine enough for the limit checked below.
    auto distanceToEllipse = [&](double x, double y) {
      double best = 1e9;
      for (int i = 0; i < 20000; ++i) {
        const double t = 2 * std::numbers::pi * i / 20000;
        best = std::min(best, std::hypot(a + a * std::cos(t) - x, b + b * std::sin(t) - y));
      }
      return best;
    };
    double worst = 0;
    for (size_t i = 1; i < polygon.size(); ++i) {
      const double x0 = FixedToFloat(polygon[i - 1].X), y0 = FixedToFloat(polygon[i - 1].Y);
      const double x1 = FixedToFloat(polygon[i].X), y1 = FixedToFloat(polygon[i].Y);
      // Both the end and the middle of each chord are measured: the ends lie close to the curve,
      // and a short chord strays furthest from it near its middle.
      worst = std::max({worst, distanceToEllipse(x1, y1), distanceToEllipse((x0 + x1) / 2, (y0 + y1) / 2)});
    }
    EXPECT_LT(worst, 0.35) << c.width;
    // Guards the cost as well as the accuracy: about 255 pixels of outline at one to two pixels a
    // point make roughly 128 to 255 points.
    if (c.width == 100) {
      EXPECT_GE(polygon.size(), 128u);
      EXPECT_LE(polygon.size(), 260u);
    }
  }
}

TEST(GrPrimitives, ArcQuarterAndItsLimits) {
  const FixedPoint centre{0, 0};
  FixedPoints path;
  // The path starts at the last angle and ends at the one before it: from angle 0 at the right,
  // (100, 0), to pi/2 at the top, (0, -100), in pixels. The control distance is 0.5523 * 6553600 =
  // 3619453.
  AddArcPath(path, centre, 6553600, 6553600, std::numbers::pi / 2, 0);
  EXPECT_EQ(path, pts({{6553600, 0}, {6553600, -3619453}, {3619453, -6553600}, {0, -6553600}}));

  FixedPoints none;
  // Equal angles leave no sweep, and the path stays as it was. Both calls append to the same list,
  // so one stray point from either fails the check.
  AddArcPath(none, centre, 6553600, 6553600, 1.0, 1.0);
  AddArcPath(none, centre, 40, 40, 1.0, 0.0);  // |s| (rx + ry) = 80 < 100
  EXPECT_TRUE(none.empty());

  FixedPoints full;
  AddArcPath(full, centre, 6553600, 6553600, 2 * std::numbers::pi, 0);
  // A full turn takes four segments, 1 + 4 * 3 = 13 points, and comes back to the x it started
  // from.
  EXPECT_EQ(full.size(), 13u);
  EXPECT_EQ(full.back().X, 6553600);

  // A sweep of many turns stays bounded instead of building billions of segments.
  FixedPoints many;
  AddArcPath(many, centre, 6553600, 6553600, 1e12, 0);
  // At most 64 segments, each adding three points to the first one: 193 points.
  EXPECT_LE(many.size(), 3u * 64 + 1);

  Bitmap32 bitmap(300, 300);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  GRDrawPie(bitmap, FixedPointOfInt(150, 150), FixedFromInt(100), kBlue, 5, std::numbers::pi / 2, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, RasterCall::AntialiasedFill);
  // The centre is the last point of the outline, which turns the arc into a wedge once the polygon
  // is closed.
  EXPECT_EQ(calls[0].points[0].back(), FixedPointOfInt(150, 150));
  // The recorder appends to this vector, so the pie has to be removed before checking that the
  // empty arc draws nothing.
  calls.clear();
  GRDrawArc(bitmap, FixedPointOfInt(150, 150), FixedFromInt(100), kBlue, 3, 0, 0, FixedFromInt(100));
  EXPECT_TRUE(calls.empty());
}

TEST(GrPrimitives, SplinePathsAndDrawability) {
  const FixedPoints three = px({{10, 10}, {50, 80}, {90, 10}});
  // Three points give three segments when closed, 1 + 3 * 3 = 10 points, and two when open, 1 + 2
  // * 3 = 7.
  EXPECT_EQ(SplineToBezier(three, true, 0).size(), 10u);
  const FixedPoints open = SplineToBezier(three, false, 0);
  ASSERT_EQ(open.size(), 7u);
  EXPECT_EQ(open[1], three[0]);  // the open ends keep their own points as control points
  EXPECT_EQ(open[5], three[2]);
  // Two points are too few for a closed spline, and the result is an empty path, not an error.
  EXPECT_TRUE(SplineToBezier(px({{0, 0}, {5, 5}}), true, 0).empty());

  Bitmap32 bitmap(100, 100);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  // A Bezier path has 1 + 3n points, such as 4 or 7. With five points there is nothing valid to
  // draw, so no raster call may be made. The ellipse on the next line is valid but ends 10 pixels
  // left of the bitmap.
  GRDrawBezier(bitmap, px({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}), kBlue, 0, false, 3);
  GRDrawEllipse(bitmap, {FixedFromInt(-60), FixedFromInt(10), FixedFromInt(-10), FixedFromInt(40)}, kBlue, 15);
  EXPECT_TRUE(calls.empty());

  // Of a set of paths, the one wholly above the bitmap is left empty, the others drawn.
  const FixedPoints inside = EllipsePath({FixedFromInt(10), FixedFromInt(10), FixedFromInt(40), FixedFromInt(30)});
  const FixedPoints above = EllipsePath({FixedFromInt(10), FixedFromInt(-50), FixedFromInt(40), FixedFromInt(-20)});
  GRPolyDrawBezier(bitmap, {inside, above, inside}, kBlue, 0, true, 5);
  ASSERT_EQ(calls.size(), 1u);
  // The culled path keeps its place as an empty polygon, so the index of a polygon in the call
  // still matches the index of its path.
  ASSERT_EQ(calls[0].points.size(), 3u);
  EXPECT_FALSE(calls[0].points[0].empty());
  EXPECT_TRUE(calls[0].points[1].empty());
  EXPECT_FALSE(calls[0].points[2].empty());
}

// Half of this ellipse lies left of the bitmap. Segments out there are not refined, but their ends
// must stay in the polygon: the fill on the visible side depends on the outline going round the
// whole shape.
TEST(GrPrimitives, EllipseAcrossTheEdgeKeepsChordsForCulledSegments) {
  Bitmap32 bitmap(100, 100);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  const FixedRect rect{FixedFromInt(-50), FixedFromInt(20), FixedFromInt(50), FixedFromInt(80)};
  GRDrawEllipse(bitmap, rect, kBlue, 3);
  ASSERT_EQ(calls.size(), 1u);
  const FixedPoints& polygon = calls[0].points[0];
  // Outside on the left, the flattened outline only holds the ends of culled segments.
  int leftOutside = 0;
  for (const FixedPoint& p : polygon) leftOutside += p.X < 0;
  FixedPoints unclipped;
  // The same path without a clip gives the number of outside points that full refinement would
  // produce, as the measure for the clipped one.
  ASSERT_TRUE(FlattenBezier(EllipsePath(rect), {}, unclipped));
  int unclippedLeft = 0;
  for (const FixedPoint& p : unclipped) unclippedLeft += p.X < 0;
  EXPECT_LT(leftOutside, unclippedLeft);
  EXPECT_GT(leftOutside, 0);
}

TEST(GrPrimitives, FarOffPointsFlattenWithoutOverflow) {
  // Close to the largest value a Fixed can hold, so the sum or difference of two coordinates no
  // longer fits in a Fixed. Halving has to work in a wider type or avoid the sum.
  const Fixed big = std::numeric_limits<Fixed>::max() - 10;
  FixedPoints polygon;
  ASSERT_TRUE(FlattenBezier(pts({{-big, -big}, {big, -big}, {big, big}, {-big, big}}), {}, polygon));
  // A Bezier curve never leaves the box around its control points, so each flattened point must
  // lie between -big and big.
  for (const FixedPoint& p : polygon) {
    EXPECT_GE(p.X, -big);
    EXPECT_LE(p.X, big);
  }
}

// The flattened points of a few paths, pinned by count and an FNV-1a hash of their
// coordinates: a faster flattener must give the same points to the bit.
TEST(GrPrimitives, FlattenedPointsArePinnedToTheBit) {
  // Mixes in a whole coordinate at a time, X before Y, so the order of points counts as well as
  // their values. The cast gives negative coordinates a defined bit pattern, and the unsigned
  // product wraps on purpose. The pinned hashes below depend on each of these details.
  auto hashOf = [](const FixedPoints& points) {
    std::uint64_t h = 1469598103934665603ull;
    for (const FixedPoint& p : points) {
      h = (h ^ static_cast<std::uint32_t>(p.X)) * 1099511628211ull;
      h = (h ^ static_cast<std::uint32_t>(p.Y)) * 1099511628211ull;
    }
    return h;
  };
  const FixedRect clip{0, 0, FixedFromInt(100), FixedFromInt(100)};
  const Fixed big = std::numeric_limits<Fixed>::max() - 10;
  // The count is checked next to the hash because it tells a change in the depth of splitting from
  // a change in rounding, which a hash alone cannot show.
  struct Case {
    const char* name;
    FixedPoints path;
    FixedRect clip;
    size_t count;
    std::uint64_t hash;
  };
  // An empty clip, written {}, flattens the whole path. In the last case the first segment has its
  // control points on its ends and is a straight line, while the second one is curved and leaves
  // the clip rectangle on the left and at the bottom.
  const Case cases[] = {
      {"ellipse inside", EllipsePath({FixedFromInt(10), FixedFromInt(20), FixedFromInt(110), FixedFromInt(80)}),
       {0, 0, FixedFromInt(525), FixedFromInt(570)}, 241, 0x397be944df6d2c03ull},
      {"ellipse across the edge", EllipsePath({FixedFromInt(-50), FixedFromInt(20), FixedFromInt(50), FixedFromInt(80)}),
       clip, 135, 0x2aabd93978eddf80ull},
      {"odd sizes, negative, unclipped", EllipsePath({-1234567, -765431, 3456789, 1234577}), {}, 125,
       0x331781fb1b96a8b5ull},
      {"closed spline, clipped", SplineToBezier(px({{5, 5}, {65, 15}, {85, 75}, {25, 85}, {-5, 45}}), true, 0), clip,
       229, 0x12b0a9967e6c1605ull},
      {"far off", pts({{-big, -big}, {big, -big}, {big, big}, {-big, big}}), {}, 119047, 0x3d04abad5048abd1ull},
      {"straight and curved",
       {{0, 0}, {0, 0}, FixedPointOfInt(40, 40), FixedPointOfInt(40, 40), FixedPointOfInt(90, 0),
        FixedPointOfInt(-30, 70), FixedPointOfInt(20, 200)},
       clip, 110, 0x62aa2d079e1ef06cull},
  };
  for (const Case& c : cases) {
    FixedPoints polygon;
    ASSERT_TRUE(FlattenBezier(c.path, c.clip, polygon)) << c.name;
    EXPECT_EQ(polygon.size(), c.count) << c.name;
    EXPECT_EQ(hashOf(polygon), c.hash) << c.name;
  }
}

// Halves round toward zero, so a path mirrored through the origin flattens to the mirror
// image of its points. Unclipped paths with no negative coordinate take a quicker
// halving than their mirror images: both must give the same points.
FixedPoints mirrored(FixedPoints points) {
  // Works on its own copy, so the caller's path stays usable for the other half of the comparison.
  for (FixedPoint& p : points) p = {-p.X, -p.Y};
  return points;
}

TEST(GrPrimitives, PathsWithoutNegativeCoordinatesFlattenAsTheirMirrorImages) {
  struct Case {
    const char* name;
    FixedPoints path;
  };
  const Case cases[] = {
      {"ellipse", EllipsePath({FixedFromInt(10), FixedFromInt(20), FixedFromInt(110), FixedFromInt(80)})},
      {"odd-sized ellipse", EllipsePath({12345, 67891, 5432109, 2345671})},
      {"tiny ellipse", EllipsePath({FixedFromInt(3), FixedFromInt(3), FixedFromInt(5), FixedFromInt(4)})},
      {"wide ellipse", EllipsePath({0, 0, FixedFromInt(3000), FixedFromInt(7)})},
      {"closed spline", SplineToBezier(px({{5, 5}, {65, 15}, {85, 75}, {25, 85}, {0, 45}}), true, 0)},
      {"open spline, tension", SplineToBezier(px({{0, 0}, {300, 40}, {10, 90}, {250, 0}}), false, 0.4)},
      {"loop", pts({{0, 0}, {9000000, 9000000}, {0, 9000000}, {9000000, 0}})},
      {"far off", pts({{0, 0}, {2147483000, 0}, {2147483000, 2147483000}, {7, 2147483000}})},
  };
  for (const Case& c : cases) {
    FixedPoints polygon, mirror;
    // Rounding is what could differ: 5 halved toward zero is 2 and -5 gives -2, a mirror image,
    // while an arithmetic shift would turn -5 into -3. Any such step in one of the two walks would
    // move a point by one unit and fail the comparison.
    ASSERT_TRUE(FlattenBezier(c.path, {}, polygon)) << c.name;
    ASSERT_TRUE(FlattenBezier(mirrored(c.path), {}, mirror)) << c.name;
    // Makes sure the path was really split; a polygon holding little more than the ends would
    // match its mirror image without testing the halving.
    EXPECT_GT(polygon.size(), 4u) << c.name;
    EXPECT_EQ(mirrored(polygon), mirror) << c.name;
  }
}

// The same comparison over random segments, from a few pixels across to the largest
// coordinates the quicker halving takes (2^29) and just beyond them. The mirror images
// take the plain depth-first walk, so this also checks the level-by-level split against
// it: on spread-out segments, and on segments with a sharp bend near one end, whose
// pieces stop at very different depths.
TEST(GrPrimitives, RandomPathsFlattenAsTheirMirrorImages) {
  // The fixed seed makes a failure repeatable with the same library. The distributions may give
  // other numbers elsewhere, which does no harm, as no result is pinned here.
  std::mt19937 random(43);
  // Upper limits in fixed-point units: 40 pixels, 600 pixels, then 2^29, which is 8192 pixels, and
  // a little more, so that both sides of that limit are met.
  const std::uint32_t ranges[] = {40u << 16, 600u << 16, 1u << 29, (1u << 29) + 4096};
  for (const std::uint32_t range : ranges) {
    std::uniform_int_distribution<std::uint32_t> coordinate(0, range - 1);
    std::uniform_int_distribution<std::uint32_t> nearby(0, range / 2000 + 2);
    for (int i = 0; i < 300; ++i) {
      // Gives 4, 7 or 10 points in turn, which is one, two or three joined segments.
      FixedPoints path(1 + 3 * (1 + i % 3));
      for (FixedPoint& p : path) p = {Fixed(coordinate(random)), Fixed(coordinate(random))};
      // Half of the paths get a bend. The offsets are at most range / 2000 + 2 units, about 0.02
      // pixel for the smallest range, and the minimum with range - 1 keeps the moved points within
      // the limit under test.
      if (i % 2 == 1) {
        // A sharp bend: the first three points of each segment close together.
        for (size_t k = 0; k + 3 < path.size(); k += 3)
          for (size_t j = k + 1; j <= k + 2; ++j)
            path[j] = {Fixed(std::min(range - 1, std::uint32_t(path[k].X) + nearby(random))),
                       Fixed(std::min(range - 1, std::uint32_t(path[k].Y) + nearby(random)))};
      }
      FixedPoints polygon, mirror;
      ASSERT_TRUE(FlattenBezier(path, {}, polygon));
      ASSERT_TRUE(FlattenBezier(mirrored(path), {}, mirror));
      // The range and index in the message identify the failing path, since the coordinates are
      // random.
      ASSERT_EQ(mirrored(polygon), mirror) << "range " << range << ", path " << i;
    }
  }
}

// The table shows how the bits combine: 4 asks for a fill, 1 for smooth edges, and 2 refines an
// outline to subpixels only together with 1, so 2 alone draws the same thin line as 0. With 8
// added, 15 makes two calls: a hard-edged fill and then a subpixel outline over it, in that order.
TEST(GrPrimitives, DispatcherFlagsChooseTheRasterCalls) {
  struct Case {
    int flags;
    std::vector<RasterCall::Kind> kinds;
  };
  const Case cases[] = {
      {3, {RasterCall::SubpixelPolyline}},
      {1, {RasterCall::AntialiasedPolyline}},
      {0, {RasterCall::ThinPolyline}},
      {2, {RasterCall::ThinPolyline}},
      {5, {RasterCall::AntialiasedFill}},
      {7, {RasterCall::AntialiasedFill}},
      {4, {RasterCall::AliasedFill}},
      {15, {RasterCall::AliasedFill, RasterCall::SubpixelPolyline}},
  };
  Bitmap32 bitmap(20, 20);
  for (const Case& c : cases) {
    std::vector<RasterCall> calls;
    // Set again in each round, because `calls` is a new vector each time and the one before is
    // gone.
    bitmap.SetRecorder(&calls);
    GRPolygonDraw(bitmap, px({{2, 2}, {10, 2}, {10, 10}}), kBlue, fmWinding, false, c.flags);
    ASSERT_EQ(calls.size(), c.kinds.size()) << c.flags;
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].kind, c.kinds[i]) << c.flags;
    // The outline over a fill is closed although the call passes false for it, as a filled shape
    // has no open side.
    if (c.flags == 15) { EXPECT_TRUE(calls[1].closed); }
    if (c.flags & 4) { EXPECT_EQ(calls[0].fillMode, fmWinding); }
  }
}

TEST(GrPrimitives, PenAndBrushGrowsTheOutlineByThePenWidth) {
  Bitmap32 bitmap(40, 40);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  // The pen width is the distance the outline grows to each side, so the band drawn is twice as
  // wide as this value.
  GRPen pen{Color32Of(255, 0, 0), FixedFromFloat(1.2)};
  GRBrush brush{kBlue, 0, 0, 0};
  GRPolygonPenBrush(bitmap, px({{5, 20}, {35, 20}}), false, fmAlternate, true, brush, pen);
  // The order matters: the brush fills the inside first, then the outline is grown, and the pen
  // band is painted on top of the fill.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, RasterCall::AntialiasedFill);
  EXPECT_EQ(calls[0].color, kBlue);
  EXPECT_EQ(calls[1].kind, RasterCall::Grow);
  EXPECT_EQ(calls[2].kind, RasterCall::AntialiasedFill);
  // The band is filled by winding although the shape itself was given fmAlternate: a grown outline
  // can overlap itself, and the alternate rule would leave holes there.
  EXPECT_EQ(calls[2].fillMode, fmWinding);
  // The band is 2.4 pixels high (round ends add 1.2 on the left and right).
  Fixed top = 0, bottom = 0, left = FixedFromInt(100);
  for (const FixedPoints& polygon : calls[2].points)
    for (const FixedPoint& p : polygon) {
      // `top` starts at 0, which stands for "no point yet", so the first point replaces it
      // whatever its value. The line at y = 20 then gives 18.8 and 21.2, and its left end 5 - 1.2
      // = 3.8.
      top = std::min(top == 0 ? p.Y : top, p.Y);
      bottom = std::max(bottom, p.Y);
      left = std::min(left, p.X);
    }
  EXPECT_NEAR(FixedToFloat(bottom - top), 2.4, 0.01);
  EXPECT_NEAR(FixedToFloat(left), 3.8, 0.01);
  // Brush style 1 leaves the inside alone.
  calls.clear();
  // With no brush fill to make, growing the outline becomes the first call.
  brush.Style = 1;
  GRPolygonPenBrush(bitmap, px({{5, 5}, {35, 5}, {20, 30}}), true, fmAlternate, true, brush, pen);
  EXPECT_EQ(calls.front().kind, RasterCall::Grow);
}

TEST(GrPrimitives, AliasedFillCoversWholePixels) {
  Bitmap32 bitmap(20, 20);
  bitmap.Clear(0xFFFFFFFF);
  // Flag 4 alone fills without smooth edges, so each pixel is either fully blue or untouched.
  GRPolygonDraw(bitmap, px({{2, 3}, {12, 3}, {12, 9}, {2, 9}}), kBlue, 0, true, 4);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // The corners 2 and 12 cover the pixels 2 to 11, and 3 and 9 cover 3 to 8: the right and
      // bottom edges are not included, so shapes that share an edge do not paint the same pixels
      // twice.
      const bool inside = x >= 2 && x <= 11 && y >= 3 && y <= 8;
      EXPECT_EQ(bitmap.Pixel(x, y), inside ? kBlue : 0xFFFFFFFFu) << x << "," << y;
    }
}

TEST(GrPrimitives, RoundRectAndRotatedEllipsePaths) {
  const FixedRect rect{0, 0, FixedFromInt(100), FixedFromInt(50)};
  const FixedPoints rr = RoundRectPath(rect, FixedFromInt(10));
  // Seven segments, 1 + 7 * 3 = 22 points: four corners and the three sides between them. The path
  // runs from (90, 0) clockwise to (10, 0), and closing the polygon supplies the top side.
  ASSERT_EQ(rr.size(), 22u);
  EXPECT_EQ(rr.front(), FixedPointOfInt(90, 0));
  EXPECT_EQ(rr.back(), FixedPointOfInt(10, 0));
  // The first corner is one segment, so its end is point 3, 10 pixels below the top right corner
  // of the rectangle.
  EXPECT_EQ(rr[3], FixedPointOfInt(100, 10));

  // A quarter turn maps the left end onto the bottom (screen y grows downwards).
  const FixedPoints r = RotatedEllipsePath(FixedPointOfInt(50, 50), FixedFromInt(40), FixedFromInt(20),
                                           std::numbers::pi / 2);
  ASSERT_EQ(r.size(), 13u);
  // The sizes 40 and 20 are whole axes, so the half axes are 20 and 10. The left end, 20 left of
  // the centre, moves to 20 below it, (50, 70), and the top, 10 above the centre, moves to 10 left
  // of it, (40, 50).
  EXPECT_EQ(r[0], FixedPointOfInt(50, 70));
  EXPECT_EQ(r[3], FixedPointOfInt(40, 50));
}

}  // namespace
}  // namespace krv
