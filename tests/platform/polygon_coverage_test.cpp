#include "platform/canvas/polygon_coverage.h"

#include <gtest/gtest.h>

namespace krv {
namespace {

constexpr Color32 kBlue = Color32Of(0, 0, 255);

FixedPoints rect(double left, double top, double right, double bottom) {
  return {FixedPointOf(left, top), FixedPointOf(right, top), FixedPointOf(right, bottom), FixedPointOf(left, bottom)};
}

QImage white(int width, int height, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
  QImage image(width, height, format);
  image.fill(0xFFFFFFFF);
  return image;
}

// The share of a pixel the fill covers, read back from blue over white.
double share(const QImage& image, int x, int y) { return (255 - qRed(image.pixel(x, y))) / 255.0; }

TEST(PolygonCoverage, EachPixelTakesTheShareOfItsAreaThatIsInside) {
  CoverageCells scratch;
  QImage image = white(12, 10);
  // Half a pixel on the left and right, a quarter at the top, whole rows below.
  FillPolygonsByCoverage(image, {rect(2.5, 3.75, 7.5, 6)}, kBlue, fmWinding, scratch);
  struct Case {
    int x, y;
    double share;
  };
  for (const Case c : {Case{1, 4, 0}, Case{2, 4, 0.5}, Case{3, 4, 1}, Case{7, 4, 0.5}, Case{8, 4, 0}, Case{4, 3, 0.25},
                       Case{2, 3, 0.125}, Case{4, 5, 1}, Case{4, 6, 0}})
    EXPECT_NEAR(share(image, c.x, c.y), c.share, 0.006) << c.x << "," << c.y;
  EXPECT_EQ(image.pixel(4, 5), 0xFF0000FFu);

  // A diagonal edge through a pixel's corners covers half of it.
  image = white(12, 10);
  FillPolygonsByCoverage(image, {{FixedPointOf(1, 1), FixedPointOf(9, 1), FixedPointOf(9, 9)}}, kBlue, fmAlternate,
                         scratch);
  EXPECT_NEAR(share(image, 4, 4), 0.5, 0.006);
  EXPECT_NEAR(share(image, 6, 4), 1, 0.006);
  EXPECT_NEAR(share(image, 3, 4), 0, 0.006);
}

TEST(PolygonCoverage, FillRulesDecideOverlapsAndHoles) {
  CoverageCells scratch;
  // Two squares of one direction overlapping at 4..6: winding fills the overlap,
  // alternate leaves it out. A square inside a square of the other direction is a hole
  // under either rule.
  const FixedPolygons overlapping = {rect(0, 0, 6, 6), rect(4, 4, 10, 10)};
  FixedPoints inner = rect(2, 2, 4, 4);
  std::reverse(inner.begin(), inner.end());
  const FixedPolygons withHole = {rect(0, 0, 6, 6), inner};
  struct Case {
    const FixedPolygons* polygons;
    int fillMode;
    int x, y;
    double share;
  };
  const Case cases[] = {{&overlapping, fmWinding, 5, 5, 1},  {&overlapping, fmAlternate, 5, 5, 0},
                        {&overlapping, fmAlternate, 1, 1, 1}, {&overlapping, fmAlternate, 8, 8, 1},
                        {&withHole, fmWinding, 3, 3, 0},      {&withHole, fmAlternate, 3, 3, 0},
                        {&withHole, fmWinding, 1, 1, 1}};
  for (const Case& c : cases) {
    QImage image = white(12, 12);
    FillPolygonsByCoverage(image, *c.polygons, kBlue, c.fillMode, scratch);
    EXPECT_NEAR(share(image, c.x, c.y), c.share, 0.006) << c.fillMode << " " << c.x << "," << c.y;
  }
}

TEST(PolygonCoverage, PolygonsReachingPastTheEdgesAreCutThere) {
  CoverageCells scratch;
  QImage image = white(10, 10);
  // Past the left, top and right edges, and a slanted edge that starts off the picture.
  FillPolygonsByCoverage(image, {{FixedPointOf(-30, -5), FixedPointOf(40, -5), FixedPointOf(40, 4.5),
                                  FixedPointOf(-30, 8)}},
                         kBlue, fmWinding, scratch);
  EXPECT_EQ(image.pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(image.pixel(9, 3), 0xFF0000FFu);
  // The bottom edge runs from y 6.5 at x 0 to 6.45 at x 1.
  EXPECT_NEAR(share(image, 0, 6), 0.475, 0.006);
  EXPECT_EQ(image.pixel(0, 7), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(9, 9), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(0, 9), 0xFFFFFFFFu);
  // Wholly off the picture, or too short to be a polygon: nothing.
  QImage untouched = white(10, 10);
  FillPolygonsByCoverage(untouched, {rect(-20, 2, -5, 8), rect(12, 2, 30, 8), {FixedPointOf(1, 1), FixedPointOf(8, 8)}},
                         kBlue, fmWinding, scratch);
  EXPECT_EQ(untouched, white(10, 10));
  // A fill with nothing that encloses area (UBSan caught the empty box turned to pixels).
  FillPolygonsByCoverage(untouched, {{FixedPointOf(0, 0), FixedPointOf(1, 1)}}, kBlue, fmWinding, scratch);
  FillPolygonsByCoverage(untouched, {}, kBlue, fmAlternate, scratch);
  EXPECT_EQ(untouched, white(10, 10));
}

// A clipped fill changes the pixels inside the clip exactly as an unclipped one does,
// and nothing outside it.
TEST(PolygonCoverage, AClipKeepsThePixelsOutsideAndChangesNothingWithin) {
  CoverageCells scratch;
  const FixedPolygons slanted = {{FixedPointOf(0.3, 1.2), FixedPointOf(11.6, 2.7), FixedPointOf(9.2, 9.4)}};
  QImage whole = white(12, 10), clipped = white(12, 10);
  FillPolygonsByCoverage(whole, slanted, kBlue, fmWinding, scratch);
  const QRect clip(3, 2, 5, 4);
  FillPolygonsByCoverage(clipped, slanted, kBlue, fmWinding, scratch, clip);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(clipped.pixel(x, y), clip.contains(x, y) ? whole.pixel(x, y) : 0xFFFFFFFFu) << x << "," << y;
}

TEST(PolygonCoverage, TranslucentColoursBlendOverPremultipliedAndPlainPixels) {
  CoverageCells scratch;
  const Color32 halfRed = Color32Of(255, 0, 0, 128);
  QImage premultiplied = white(4, 4), plain = white(4, 4, QImage::Format_ARGB32);
  FillPolygonsByCoverage(premultiplied, {rect(1, 1, 3, 3)}, halfRed, fmWinding, scratch);
  FillPolygonsByCoverage(plain, {rect(1, 1, 3, 3)}, halfRed, fmWinding, scratch);
  for (const QImage* image : {&premultiplied, &plain}) {
    const QRgb p = image->pixel(1, 1);
    EXPECT_EQ(qAlpha(p), 255);
    EXPECT_EQ(qRed(p), 255);
    EXPECT_NEAR(qGreen(p), 127, 1);
    EXPECT_EQ(image->pixel(0, 0), 0xFFFFFFFFu);
  }
  // Over a transparent pixel the colour keeps its own alpha.
  QImage clear(4, 4, QImage::Format_ARGB32);
  clear.fill(0);
  FillPolygonsByCoverage(clear, {rect(1, 1, 3, 3)}, halfRed, fmWinding, scratch);
  EXPECT_EQ(qAlpha(clear.pixel(1, 1)), 128);
  EXPECT_EQ(qRed(clear.pixel(1, 1)), 255);
}

}  // namespace
}  // namespace krv
