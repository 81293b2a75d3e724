/*
 * Checks the drawing helpers for line styles, arrowheads, markers, polylines, the pen and text,
 * together with two small geometry functions. Many tests attach a recorder to a bitmap and look at
 * which raster calls a helper makes, in what order and with which points, while others read the
 * pixels that were drawn. Text tests either install a fake measurer with fixed character widths,
 * for exact sizes, or use real fonts and allow a tolerance. The default measurer is state shared
 * by the whole process, so a scope object puts it back after each use.
 */
#include "graph/gr_utils.h"

#include <gtest/gtest.h>

#include "graph/gr_primitives.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/text/qt_text_measurer.h"
#include "pixel_points.h"

namespace krv {
namespace {

using test::kBlue;
using test::px;
constexpr Color32 kRed = Color32Of(255, 0, 0);

// The keyword tables are indexed by enumerator, so inserting or reordering an enumerator without
// its keyword shifts the names that follow.
TEST(GrUtils, KeywordTablesFollowTheEnumerations) {
  EXPECT_EQ(LineStyleKeywords()[grDashDot], "Dashdot");
  EXPECT_EQ(ShapeKeywords()[grTriangle], "Triangle");
  EXPECT_EQ(ShapeKeywords().size(), 7);
  EXPECT_EQ(VAlignmentKeywords()[taMiddle], "Middle");
  EXPECT_EQ(HAlignmentKeywords()[taCenter], "Center");

  Bitmap32 bitmap(4, 4);
  GRSetLineStyle(bitmap, grDotted, kRed);
  // A gap is white with alpha 0 rather than a missing entry, so the pattern holds one word for
  // each step of the line.
  EXPECT_EQ(bitmap.Stipple(), (std::vector<Color32>{kRed, kRed, 0x00FFFFFF, 0x00FFFFFF}));
  GRSetLineStyle(bitmap, grDashDot, kRed);
  EXPECT_EQ(bitmap.Stipple().size(), 16u);
}

TEST(GrUtils, ArrowHeadAndFillMarkerShapes) {
  Bitmap32 bitmap(50, 50);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  GRArrowHead(bitmap, FixedPointOfInt(0, 0), FixedPointOfInt(10, 0), 9, kBlue);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, RasterCall::AntialiasedFill);  // flags 5
  // With size 9 and the tip at (10, 0), the base lies 9 pixels back at x = 1 and its corners a
  // third of the size, 3 pixels, to each side.
  EXPECT_EQ(calls[0].points[0], px({{10, 0}, {1, -3}, {1, 3}}));

  calls.clear();  // coinciding points degenerate to the tip
  GRArrowHead(bitmap, FixedPointOfInt(7, 7), FixedPointOfInt(7, 7), 9, kBlue);
  // There is no direction to take from two equal points, yet a call is still made, with all three
  // corners on the tip.
  EXPECT_EQ(calls[0].points[0], px({{7, 7}, {7, 7}, {7, 7}}));

  calls.clear();
  const int a = 20, c = 25;
  GRDrawFillMarker(bitmap, a, c, kRed, true, kBlue);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, RasterCall::AliasedFill);
  EXPECT_EQ(calls[0].color, kRed);
  // The marker is a slightly turned square: around (20, 25) its corners are (26, 25), (21, 30),
  // (15, 26) and (19, 19).
  EXPECT_EQ(calls[0].points[0], px({{a + 6, c}, {a + 1, c + 5}, {a - 5, c + 1}, {a - 1, c - 6}}));
}

TEST(GrUtils, MarkersDrawTheirOutlineOnlyWhenItShows) {
  Bitmap32 bitmap(50, 50);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  const Fixed x = FixedFromInt(25), y = FixedFromInt(25);
  GRDrawMarker(bitmap, grCircle, x, 5, true, kBlue, kBlue, y);
  ASSERT_EQ(calls.size(), 2u);  // flags 15: fill and its own edge, no outline call
  calls.clear();
  GRDrawMarker(bitmap, grCircle, x, 5, true, kBlue, kRed, y);
  // With the outline in another colour the edge of the fill no longer stands in for it, so a third
  // call is added.
  EXPECT_EQ(calls.size(), 3u);
  calls.clear();
  GRDrawMarker(bitmap, grSquare, x, 5, true, kBlue, kBlue, y);
  // Unlike the circle, a square gets its outline call even when both colours are equal.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].kind, RasterCall::SubpixelPolyline);
  calls.clear();
  GRDrawMarker(bitmap, grNone, x, 5, true, kBlue, kBlue, y);
  GRDrawMarker(bitmap, grPlus, x, 0, false, kBlue, kBlue, y);  // radius 0: a degenerate shape
  // The recorder was not cleared between the two markers, so the count covers both of them
  // together.
  EXPECT_EQ(calls.size(), 2u);
}

TEST(GrUtils, FilledSquareMarkerIsOpaqueInside) {
  Bitmap32 bitmap(40, 40);
  bitmap.Clear(0xFFFFFFFF);
  GRDrawMarker(bitmap, grSquare, FixedFromInt(20), 5, true, kBlue, kBlue, FixedFromInt(20));
  // A radius of 5 around 20 reaches from 15 to 25. The loop stays inside at 16 to 23, where
  // blending at the edge cannot change the colour.
  for (int y = 16; y <= 23; ++y)
    for (int x = 16; x <= 23; ++x) EXPECT_EQ(bitmap.Pixel(x, y), kBlue) << x << "," << y;
  EXPECT_EQ(bitmap.Pixel(10, 10), 0xFFFFFFFFu);
}

TEST(GrUtils, StyledAndWidePolylines) {
  Bitmap32 bitmap(60, 60);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  GRPolyline(bitmap, px({{10, 10}, {50, 10}}), kRed, 3, grDashed);
  // A styled line of two points gets its width from parallel stippled lines: the first on the line
  // itself at y = 10, the other two on either side, 3 pixels apart.
  ASSERT_EQ(calls.size(), 3u);
  for (const RasterCall& call : calls) {
    EXPECT_EQ(call.kind, RasterCall::StippledPolyline);
    EXPECT_EQ(call.stipple.size(), 12u);
  }
  EXPECT_EQ(calls[0].points[0][0].Y, FixedFromInt(10));
  EXPECT_EQ(calls[1].points[0][0].Y - calls[2].points[0][0].Y, FixedFromFloat(-3.0));
  EXPECT_EQ(bitmap.Stipple(), std::vector<Color32>{kRed});  // back to solid

  calls.clear();
  GRPolyline(bitmap, px({{10, 10}, {30, 20}, {50, 10}}), kRed, 3, grDotted);
  // With more than two points there are no parallels: the whole path goes out in one call, so the
  // dot pattern runs on through the corner.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].points[0].size(), 3u);

  calls.clear();
  GRPolyline(bitmap, px({{10, 10}, {30, 20}}), kRed, 0, grSolid);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, RasterCall::SubpixelPolyline);

  calls.clear();
  GRPolyline(bitmap, px({{10, 10}, {30, 20}}), kRed, 1.2, grSolid);
  ASSERT_EQ(calls.size(), 2u);
  // A solid line with a width is first grown into an outline of that width, which the second call
  // then draws. Width 0 skips the growing and strokes the points directly.
  EXPECT_EQ(calls[0].kind, RasterCall::Grow);
  EXPECT_EQ(calls[0].width, FixedFromFloat(1.2));
}

TEST(GrUtils, DottedLineLeavesGaps) {
  Bitmap32 bitmap(40, 10);
  bitmap.Clear(0xFFFFFFFF);
  GRPolyline(bitmap, px({{0, 5}, {39, 5}}), Color32Of(0, 0, 0), 0, grDotted);
  // "1100": two pixels drawn, two left out (the parallels of width 0 coincide).
  EXPECT_EQ(bitmap.Pixel(0, 5), 0xFF000000u);
  EXPECT_EQ(bitmap.Pixel(1, 5), 0xFF000000u);
  EXPECT_EQ(bitmap.Pixel(2, 5) , 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.Pixel(3, 5), 0xFFFFFFFFu);
  // The pattern has a period of four, so pixel 4 starts it again.
  EXPECT_EQ(bitmap.Pixel(4, 5), 0xFF000000u);
}

TEST(GrUtils, PenLinesOnlyWhenThePixelChanges) {
  Bitmap32 bitmap(20, 20);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  GRMoveTo(bitmap, FixedFromFloat(3.2), FixedFromFloat(3.9));
  // From (3.2, 3.9) to (3.7, 3.1) the pen stays in pixel (3, 3), so nothing is drawn. Pixels are
  // found by cutting off the fraction: rounding would have taken 3.7 to 4 and drawn a line.
  GRLineToIfMoved(bitmap, FixedFromFloat(3.7), FixedFromFloat(3.1));
  EXPECT_TRUE(calls.empty());
  GRLineToIfMoved(bitmap, FixedFromFloat(4.0), FixedFromFloat(3.1));
  ASSERT_EQ(calls.size(), 1u);
  // The pen keeps the exact position and not the pixel, so later short moves are measured without
  // a rounding error.
  EXPECT_EQ(bitmap.PenPos, (FixedPoint{FixedFromFloat(4.0), FixedFromFloat(3.1)}));
}

TEST(GrUtils, PointSegmentDistanceCases) {
  struct Case {
    double px, py;
    bool line;
    double x1, y1, x2, y2, expected;
  };
  // The line field chooses between the endless line and the segment. From (13, 4) the segment's
  // end is 3 across and 4 down, hence 5, while the endless line is only 4 away.
  const Case cases[] = {
      {5, 3, false, 0, 0, 10, 0, 3},   // over the segment
      {13, 4, false, 0, 0, 10, 0, 5},  // beyond the end: to the end point
      {13, 4, true, 0, 0, 10, 0, 4},   // the whole line
      {3, 4, false, 0, 0, 0, 0, 5},    // a point-sized segment
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(PointSegmentDistance(c.px, c.py, c.line, c.x1, c.y1, c.x2, c.y2), c.expected);
  int l = 9, t = 8, r = 1, b = 2;
  // The edges are swapped in place, each pair on its own: 9 and 1 become 1 and 9, 8 and 2 become 2
  // and 8.
  OrderRect(l, t, r, b);
  EXPECT_EQ(QRect(QPoint(l, t), QPoint(r, b)), QRect(QPoint(1, 2), QPoint(9, 8)));
}

// Installs a measurer for the length of a block and resets the default on the way out, also when
// an ASSERT leaves the test early. Only the pointer is passed on, so the measurer has to be
// declared before the scope and so outlive it.
class FakeMeasurerScope {
 public:
  explicit FakeMeasurerScope(const TextMeasurer* m) { setDefaultTextMeasurer(m); }
  ~FakeMeasurerScope() { setDefaultTextMeasurer(nullptr); }
};

TEST(GrUtils, TextMeasuresTheEnlargedTextAndWraps) {
  FakeTextMeasurer fake;
  FakeMeasurerScope scope(&fake);
  Bitmap32 bitmap(100, 100);
  bitmap.Font.pointSize = 9;  // 12 pixels: 6 per character, lines 12 high
  const QString text = "abcde";
  FontSpec big = bitmap.Font;
  big.pointSize = 48;  // 4 x 12 pixels
  const int w = fake.textWidth(big, text, 72), h = fake.metrics(big, 72).height();
  // Level 2 measures at four times the size and divides by 4. The width gets one extra pixel after
  // the division and the height does not.
  EXPECT_EQ(GRTextExtent(bitmap, text, 2), QSize(w / 4 + 1, h / 4));
  EXPECT_EQ(GRTextExtent(bitmap, text, 0), QSize(30, 12));
  EXPECT_EQ(GRTextExtent(bitmap, text, 9), GRTextExtent(bitmap, text, 4));  // clamped

  // Word breaks at blanks: "ab cd ef" in 33 pixels: "ab cd" (30) and "ef".
  EXPECT_EQ(GRTextExtentWrapped(bitmap, "ab cd ef", 0, 33), QSize(30, 24));
  EXPECT_EQ(GRTextExtentWrapped(bitmap, "abcdefghij", 0, 20), QSize(60, 12));  // one word stays whole
}

TEST(GrUtils, TextLevelTwoMeasuresLikeLevelZeroWithRealFonts) {
  Bitmap32 bitmap(200, 50);
  bitmap.Font = FontSpec{"Arial", 10};
  for (const QString& text : {QString("Graph"), QString("y = f(x)"), QString("-10.5")}) {
    const QSize zero = GRTextExtent(bitmap, text, 0), two = GRTextExtent(bitmap, text, 2);
    // Level 2 divides an enlarged measurement, so rounding may move it one pixel away from level
    // 0.
    EXPECT_NEAR(two.width(), zero.width(), 1) << text.toStdString();
    EXPECT_NEAR(two.height(), zero.height(), 1) << text.toStdString();
  }
  // Drawn text leaves ink in the text colour and blends by the colour's alpha.
  bitmap.Clear(0xFFFFFFFF);
  QRect rect(0, 0, 200, 50);
  GRDrawText(bitmap, "WWW", 2, DT_CENTER | DT_VCENTER, rect, Color32Of(0, 0, 0));
  int dark = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 200; ++x) dark += (bitmap.Pixel(x, y) & 0xFF) < 100;
  EXPECT_GT(dark, 10);
  EXPECT_EQ(bitmap.Pixel(2, 2), 0xFFFFFFFFu);
}

// Text laid out once is kept between paints: a kept layout answers only for the same
// text in the same font and wrap width, and never for another measurer.
TEST(GrUtils, KeptTextLayoutsAnswerOnlyForTheirOwnTextFontAndWidth) {
  Bitmap32 bitmap(200, 50);
  bitmap.Font = FontSpec{"Arial", 10};
  const QString title = "a title of several words";
  const QSize wide = GRTextExtentWrapped(bitmap, title, 2, 1000);
  const QSize narrow = GRTextExtentWrapped(bitmap, title, 2, 60);
  EXPECT_GT(narrow.height(), wide.height());
  EXPECT_EQ(GRTextExtentWrapped(bitmap, title, 2, 1000), wide);
  bitmap.Font.pointSize = 20;
  // Text and wrap width are the same as before and only the font size differs, so a layout kept
  // without regard to the font would give the old width here.
  EXPECT_GT(GRTextExtentWrapped(bitmap, title, 2, 1000).width(), wide.width());
  FakeTextMeasurer fake;
  FakeMeasurerScope scope(&fake);
  bitmap.Font.pointSize = 9;  // 6 pixels a character
  // The title has 24 characters, so the fake gives 144 pixels on a single line. A layout kept from
  // the real measurer would give its own width instead.
  EXPECT_EQ(GRTextExtentWrapped(bitmap, title, 0, 1000), QSize(6 * title.size(), 12));
}

TEST(GrUtils, TransformedTextDrawsOnePolyPolygonPerGlyph) {
  Bitmap32 bitmap(200, 200);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  GRDrawTransformedText(bitmap, FontSpec{"Arial", 12}, FixedFromInt(50), GRRotationMatrix(0), 5, kBlue, "H i",
                        FixedFromInt(100));
  ASSERT_EQ(calls.size(), 2u);  // "H" and "i"; the blank has no outline
  EXPECT_GE(calls[1].points.size(), 2u);  // the i's stem and its dot
  // A quarter turn runs the text upwards: every point of the second glyph lies above
  // the first one's.
  calls.clear();
  GRDrawTransformedText(bitmap, FontSpec{"Arial", 12}, FixedFromInt(100), GRRotationMatrix(std::numbers::pi / 2), 5,
                        kBlue, "HH", FixedFromInt(150));
  ASSERT_EQ(calls.size(), 2u);
  // Both start far outside the 200 pixel bitmap, so the first point examined replaces them.
  Fixed firstTop = FixedFromInt(1000), secondBottom = FixedFromInt(-1000);
  for (const FixedPoints& c : calls[0].points)
    for (const FixedPoint& p : c) firstTop = std::min(firstTop, p.Y);
  for (const FixedPoints& c : calls[1].points)
    for (const FixedPoint& p : c) secondBottom = std::max(secondBottom, p.Y);
  // Y grows downwards, so the second glyph lies above the first when its largest Y is below the
  // first one's smallest. One pixel of overlap is allowed.
  EXPECT_LT(secondBottom, firstTop + FixedFromInt(1));
}

}  // namespace
}  // namespace krv
