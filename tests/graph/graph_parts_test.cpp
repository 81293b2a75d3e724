/*
 * Checks the building blocks of a graph one by one: how parts register with a graph, when setters
 * ask for a repaint, and how labels, regions, shapes and axes draw, measure and answer hits. The
 * fixture sets the pixel ranges by hand instead of running a layout, so positions can be worked
 * out at 15 pixels a unit across and 10 up. Drawing goes into a bitmap of the test's own, with the
 * raster calls recorded where pixels alone would not tell. Tests that need text widths install a
 * fake measurer as the global default and must take it out again before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <limits>

#include "graph/gr_primitives.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"
#include "graph/graph_shape.h"
#include "graph/graph_text.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/text/text_measurer.h"

namespace krv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Color32 kWhite = 0xFFFFFFFF;

// A 300 x 200 graph whose plot is the whole control, X -10..10 on 0..300, Y -10..10 on
// 200..0, the axes crossing at (150, 100).
struct PartsFixture : ::testing::Test {
  TQXCustomGraph graph;

  PartsFixture() {
    graph.resize(300, 200);
    graph.SetPlotRect({0, 0, 300, 200});
    graph.AxisX().SetPixelRange(0, 300);
    graph.AxisY().SetPixelRange(200, 0);
    graph.AltYAxis().SetPixelRange(200, 0);
    // With no layout run, the place of each axis line is given too: a row for the X axis, a column
    // for the Y axis.
    graph.AxisX().LinePos = 100;
    graph.AxisY().LinePos = 150;
  }
};

// Something other than white in the rectangle [x0, x1) x [y0, y1).
bool inked(const Bitmap32& bitmap, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (bitmap.Pixel(x, y) != kWhite) return true;
  return false;
}

TEST_F(PartsFixture, PartsFileThemselvesWithTheGraphOfTheirOwnerChain) {
  auto* region = new TQXGraphRegion(&graph);
  auto* label = new TQXGraphLabel(region);  // owned by a part: still the graph's label
  EXPECT_EQ(graph.GetRegionCount(), 1);
  EXPECT_EQ(graph.GetLabel(0), label);
  EXPECT_EQ(label->GetGraph(), &graph);
  EXPECT_EQ(graph.GetPartCount(), 2);
  EXPECT_EQ(graph.GetPart(0), region);
  EXPECT_EQ(graph.GetPart(1), label);
  EXPECT_EQ(graph.GetPart(2), nullptr);

  TQXCustomGraph other;
  // The label is owned by the region, so it moves along and both leave the first graph.
  region->TransferTo(&other);
  EXPECT_EQ(graph.GetPartCount(), 0);
  EXPECT_EQ(other.GetLabelCount(), 1);

  std::unique_ptr<TQXGraphPart> copy = label->Clone();
  EXPECT_EQ(copy->GetGraph(), nullptr);
  copy->TransferTo(&graph);
  // After the transfer the graph owns the clone, so the pointer has to let go or it would be
  // deleted twice.
  EXPECT_EQ(graph.GetLabel(0), copy.release());

  delete region;
  EXPECT_EQ(other.GetPartCount(), 0);
}

TEST_F(PartsFixture, SettersRepaintOnlyOnChange) {
  auto* label = new TQXGraphLabel(&graph);
  graph.NeedsRepaint = false;
  // 0 and 3 are the values a new label already has, so neither call is a change.
  label->SetLocationX(0);
  label->SetSymbolSize(3);
  EXPECT_FALSE(graph.NeedsRepaint);
  label->SetLocationX(kNaN);
  EXPECT_TRUE(graph.NeedsRepaint);
  graph.NeedsRepaint = false;
  // NaN never equals itself, so a plain comparison would ask for a repaint on each call; the
  // setter has to treat NaN over NaN as no change.
  label->SetLocationX(kNaN);
  EXPECT_FALSE(graph.NeedsRepaint);
  label->SetLocationX(1);
  EXPECT_TRUE(graph.NeedsRepaint);
}

TEST_F(PartsFixture, LabelAnchorsAndHitTest) {
  auto* label = new TQXGraphLabel(&graph);
  label->SetLocationX(2);
  label->SetLocationY(-4);
  // 150 + 2 * 15 = 180 and 100 + 4 * 10 = 140. In percent, y counts from the bottom: 200 - 25% of
  // 200 = 150. In axis units only one coordinate is used and the other comes from the axis line.
  EXPECT_EQ(label->AnchorPixel(), QPoint(180, 140));
  label->SetLocationUnits(GraphPercent);
  label->SetLocationX(50);
  label->SetLocationY(25);
  EXPECT_EQ(label->AnchorPixel(), QPoint(150, 150));
  EXPECT_EQ(label->AnchorFixed(), FixedPointOfInt(150, 150));
  label->SetLocationUnits(XAxis);
  label->SetLocationX(2);
  EXPECT_EQ(label->AnchorPixel(), QPoint(180, 100));
  label->SetLocationUnits(YAxis);
  label->SetLocationY(-4);
  EXPECT_EQ(label->AnchorPixel(), QPoint(150, 140));

  // The target is a square reaching 3 pixels each way, so its corner counts although it is 4.2
  // pixels off.
  EXPECT_TRUE(label->HitTest(153, 137));
  EXPECT_FALSE(label->HitTest(154, 140));
  label->SetVisible(false);
  EXPECT_FALSE(label->HitTest(150, 140));
  TQXGraphLabel orphan(nullptr);
  EXPECT_FALSE(orphan.HitTest(0, 0));
}

TEST_F(PartsFixture, AxisLabelWithoutSymbolHasAMarkAndTextBelowIt) {
  FakeTextMeasurer fake;
  setDefaultTextMeasurer(&fake);
  auto* label = new TQXGraphLabel(&graph);
  label->SetLocationUnits(XAxis);
  label->SetSymbol(grNone);
  label->SetLocationX(-6);  // x pixel 60
  label->SetText("AB");
  Bitmap32 bitmap(300, 200);
  bitmap.Clear(kWhite);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  label->Draw(bitmap, false, kWhite);
  // Restored before the checks, because a failing ASSERT returns at once and would leave the
  // default pointing at a dead object.
  setDefaultTextMeasurer(nullptr);

  // The mark: 5 pixels below the line, at the anchor.
  EXPECT_EQ(bitmap.Pixel(60, 105), 0xFF000000);
  EXPECT_EQ(bitmap.Pixel(60, 106), kWhite);
  EXPECT_FALSE(inked(bitmap, 61, 95, 300, 107));
  // The text: its top 7 pixels below the line, its left edge at the anchor.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, RasterCall::BlendImage);
  EXPECT_EQ(calls.back().points[0][0], FixedPointOfInt(60, 107));
}

TEST_F(PartsFixture, BadFormulaShowsError) {
  FakeTextMeasurer fake;
  setDefaultTextMeasurer(&fake);
  auto draw = [&](const QString& text, bool formula) {
    TQXGraphLabel label(&graph);
    label.SetText(text);
    label.SetFormula(formula);
    auto bitmap = std::make_unique<Bitmap32>(300, 200);
    bitmap->Clear(kWhite);
    label.Draw(*bitmap, false, kWhite);
    return bitmap->Image().copy();
  };
  EXPECT_EQ(draw("@DIV{1;", true), draw("!ERROR", false));
  // Shows that the fake does draw different texts differently, without which the equality above
  // would prove nothing.
  EXPECT_NE(draw("x^{2}", true), draw("!ERROR", false));
  setDefaultTextMeasurer(nullptr);
}

TEST_F(PartsFixture, RegionFloodsTheConnectedMaskArea) {
  // A mask as the region pass makes it: (1, 1, 1) at alpha 0, boundaries opaque.
  constexpr Color32 kMask = 0x00010101;
  constexpr Color32 kBoundary = 0xFFFEFEFE;
  Bitmap32 bitmap(300, 200);
  QImage& bits = bitmap.Bits();
  bits.fill(kMask);
  auto raw = [&](int x, int y) -> Color32& { return reinterpret_cast<Color32*>(bits.scanLine(y))[x]; };
  // Draws a closed square outline: rows 50 and 150, columns 100 and 200.
  for (int i = 100; i <= 200; ++i) raw(i, 50) = raw(i, 150) = raw(100, i - 50) = raw(200, i - 50) = kBoundary;

  auto* region = new TQXGraphRegion(&graph);
  region->SetColor(rtl::RGB(0, 0, 255));
  region->SetLocationX(2);  // pixel (180, 70) after the offsets below
  region->SetLocationY(4);
  region->SetOffsetX(0);
  region->SetOffsetY(-10);
  EXPECT_EQ(region->SeedX(), 180);
  // y = 4 lies at row 60, and the offset of -10 moves the seed 10 pixels down to 70, as offsets
  // count upward.
  EXPECT_EQ(region->SeedY(), 50 + 20);
  region->Draw(bitmap, false, kMask);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool inside = x > 100 && x < 200 && y > 50 && y < 150;
      const bool edge = (x >= 100 && x <= 200 && (y == 50 || y == 150)) || ((x == 100 || x == 200) && y >= 50 && y <= 150);
      const Color32 expected = inside ? 0x000000FF : edge ? kBoundary : kMask;  // blue at alpha 0
      ASSERT_EQ(raw(x, y), expected) << x << "," << y;
    }

  // A seed off the bitmap, or on a pixel of another colour, fills nothing.
  const QImage before = bits.copy();
  region->SetLocationX(100);
  region->Draw(bitmap, false, kMask);
  // -10 / 3 * 15 = -50, so the seed lands in column 100, row 100, on the outline.
  region->SetLocationX(-10.0 / 3);  // on the left edge of the square
  region->SetOffsetY(0);
  region->SetLocationY(0);
  region->Draw(bitmap, false, kMask);
  EXPECT_EQ(bits, before);
}

TEST_F(PartsFixture, ShapesDrawAndHitInside) {
  auto* segment = new TQXGraphShape(&graph);
  segment->SetFilled(true);
  segment->SetOutlined(true);
  segment->SetFillColor(0xFF00FF00);
  segment->AddPoint(GraphPt(0, 0));
  segment->AddPoint(GraphPt(5, 5));
  Bitmap32 bitmap(300, 200);
  std::vector<RasterCall> calls;
  bitmap.SetRecorder(&calls);
  segment->Draw(bitmap, false, kWhite);
  EXPECT_FALSE(calls.empty());
  // Two points enclose no area, so even pixels on the drawn segment are no hit.
  for (int x = 140; x < 190; x += 3)
    for (int y = 60; y < 110; y += 3) ASSERT_EQ(segment->HitDistance(x, y), -1) << x << "," << y;

  auto* square = new TQXGraphShape(&graph);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 4.0}, {0.0, 4.0}}) square->AddPoint(GraphPt(x, y));
  EXPECT_EQ(square->GetPointCount(), 4);
  // HitDistance takes pixels. The square covers columns 150 to 210 and rows 60 to 100, so column
  // 165 is inside and 140 is left of it.
  EXPECT_EQ(square->HitDistance(165, 85), 0);  // (2, 2)
  EXPECT_EQ(square->HitDistance(140, 85), -1);
}

TEST_F(PartsFixture, MeasureExtentsMakesRoomForArrowsAndTitles) {
  FakeTextMeasurer fake;
  setDefaultTextMeasurer(&fake);
  Bitmap32 bitmap(300, 200);
  TQXGraphAxis& y = graph.AxisY();
  y.SetShowMaxArrow(true);
  EXPECT_GE(y.MeasureExtents(bitmap).Top, 15);

  TQXGraphAxis& x = graph.AxisX();
  x.SetTitle("Time");
  const int w = GraphTextSize(bitmap, x.TitleFont(), "Time", x.TextAlias()).width();
  EXPECT_GE(x.MeasureExtents(bitmap).Right, w + 5);

  // A hidden axis asks for no room at all, although its title is still set.
  x.SetVisible(false);
  EXPECT_EQ(x.MeasureExtents(bitmap), PixelRect{});
  setDefaultTextMeasurer(nullptr);
}

}  // namespace
}  // namespace krv
