/*
 * Checks function, scatter and region plots mostly by the strokes they send to a bitmap and not by
 * its pixels. The fixture attaches a recorder to the bitmap; draw empties the log, draws one part
 * and returns the recorded calls as strokes, while the raw calls stay available for tests that
 * look at arrow heads or markers. ScatterFixture builds on the same axes and adds a data series
 * that also logs which indexes are read. The test on a laid-out graph is the exception: it reads
 * pixels of the rebuilt picture and moves a hover point over it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "graph/graph_hint_window.h"
#include "graph/graph_region.h"
#include "graph/graph_scatter.h"
#include "graph/recorded_strokes.h"

namespace krv {
namespace {

using Strokes = std::vector<std::vector<QPoint>>;

// X -10..10 on pixels 0..300, Y -10..10 on 200..0.
struct PlotFixture : ::testing::Test {
  // The scale set up below puts a value x on column 150 + 15x and y on row 100 - 10y, which is
  // where the expected pixels in these tests come from: (2, 0) is pixel (180, 100).
  TQXCustomGraph graph;
  Bitmap32 bitmap{300, 200};
  std::vector<RasterCall> calls;

  PlotFixture() {
    graph.resize(300, 200);
    graph.SetPlotRect({0, 0, 300, 200});
    graph.AxisX().SetPixelRange(0, 300);
    graph.AxisY().SetPixelRange(200, 0);
    graph.AxisX().LinePos = 100;
    graph.AxisY().LinePos = 150;
    // The bitmap goes on writing into this vector, so draw only has to clear it and never attaches
    // it again.
    bitmap.SetRecorder(&calls);
  }

  TQXGraphFunction* function(std::function<double(double)> f) {
    auto* plot = new TQXGraphFunction(&graph);
    // Only Y is set here; X keeps the value the plot put into the point before the call.
    plot->OnGetFuncValue = [f](TQXGraphFunction&, double t, TQXGraphPt& pt) {
      pt.Y = f(t);
      return true;
    };
    return plot;
  }

  Strokes draw(TQXGraphPart& part) {
    calls.clear();
    part.Draw(bitmap, false, 0xFFFFFFFF);
    return RecordedStrokes(calls);
  }
};

// No segment of a stroke runs across the pixel column.
bool crosses(const Strokes& strokes, double column) {
  // Returns true at the first segment whose ends lie strictly on either side of the column: 149 to
  // 151 crosses 150, while 149 to 150 does not. Pairs are taken within one stroke, so a gap
  // between two strokes is not a crossing, and a stroke of fewer than two points has nothing to
  // test.
  for (const auto& stroke : strokes)
    for (size_t i = 1; i < stroke.size(); ++i) {
      const int a = stroke[i - 1].x();
      const int b = stroke[i].x();
      if (std::min(a, b) < column && column < std::max(a, b)) return true;
    }
  return false;
}

// Rows 0 and 200 themselves still count as inside.
bool outside(QPoint p) { return p.y() < 0 || p.y() > 200; }

TEST_F(PlotFixture, ReciprocalDrawsTwoBranchesOutOfThePlot) {
  TQXGraphFunction* plot = function([](double x) {
    if (x == 0) throw std::runtime_error("division by zero");
    return 1 / x;
  });
  const Strokes strokes = draw(*plot);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_FALSE(crosses(strokes, 150));
  // Strokes run from left to right, so the left branch leaves the plot at its end and the right
  // branch enters it at its start.
  EXPECT_TRUE(outside(strokes[0].back()));
  EXPECT_TRUE(outside(strokes[1].front()));
  const auto& points = plot->DrawnPoints();
  // One sample for each column from 0 to 300, both ends included; the undefined one at x = 0 keeps
  // its place in the list.
  EXPECT_EQ(points.size(), 301u);
  // 1/x is -0.1 at x = -10, one pixel below row 100, and 0.1 at x = 10, one pixel above it.
  EXPECT_EQ(points.front(), QPoint(0, 101));
  EXPECT_EQ(points.back(), QPoint(300, 99));
  EXPECT_EQ(plot->HitDistance(0, 103), 2);
}

TEST_F(PlotFixture, DomainEdgesAreFoundAndIsolatedPointsVanish) {
  TQXGraphFunction* root = function([](double x) {
    if (x < 0) throw std::domain_error("negative");
    return std::sqrt(x);
  });
  draw(*root);
  ASSERT_FALSE(calls.empty());
  const FixedPoint start = calls.front().points[0][0];
  // The tolerance is an error of 1e-9 in x at 15 pixels per unit, plus one fixed-point step of
  // 1/65536.
  EXPECT_NEAR(FixedToFloat(start.X), 150, 15e-9 + 1.0 / 65536);
  // The root is steep at its edge: an x off by 1e-9 already gives a y of about 3.2e-5, or 3.2e-4
  // pixels, so this limit has to be wider.
  EXPECT_NEAR(FixedToFloat(start.Y), 100, 1e-3);

  TQXGraphFunction* point = function([](double x) {
    if (x != 0) throw std::domain_error("only at 0");
    return 0.0;
  });
  // The range spans columns 135 to 165, which makes 31 samples with 0 in the middle.
  point->OnGetFuncRange = [](TQXGraphFunction&, double& min, double& max, int&) {
    min = -1;
    max = 1;  // samples -1, ..., 0, ..., 1: one of them exactly 0
  };
  // A single defined point has no neighbour to join to and leaves no stroke, though it stays in
  // DrawnPoints among the undefined entries.
  EXPECT_TRUE(draw(*point).empty());
  EXPECT_EQ(std::count_if(point->DrawnPoints().begin(), point->DrawnPoints().end(),
                          [](QPoint p) { return p != TQXGraphFunction::kUndefinedPoint; }),
            1);
}

TEST_F(PlotFixture, TangentBranchesAreNeverJoined) {
  const Strokes strokes = draw(*function([](double x) { return std::tan(x); }));
  // Between -10 and 10 the tangent has six poles, at plus and minus 1.57, 4.71 and 7.85, which
  // leave seven branches. The loop visits the same six with k from -3 to 2; k = 0 is column 173.6.
  EXPECT_EQ(strokes.size(), 7u);
  for (int k = -3; k < 3; ++k) EXPECT_FALSE(crosses(strokes, 150 + 15 * (k + 0.5) * std::numbers::pi)) << k;
}

TEST_F(PlotFixture, SamplingFollowsTheRangeAndTheFunctionType) {
  std::vector<double> ts;
  auto* plot = new TQXGraphFunction(&graph);
  plot->OnGetFuncValue = [&](TQXGraphFunction&, double t, TQXGraphPt& pt) {
    ts.push_back(t);
    pt.Y = t / 2;
    return true;
  };
  plot->OnGetFuncRange = [](TQXGraphFunction&, double& min, double& max, int& count) {
    // The callback is handed an unbounded range and changes only what it wants to limit. The count
    // of 100 is left alone here, yet 46 samples are taken, so for this type the pixel distance
    // decides: columns 180 to 225, both included.
    EXPECT_TRUE(std::isinf(min) && min < 0 && std::isinf(max) && max > 0);
    EXPECT_EQ(count, 100);
    min = 2;
    max = 5;
  };
  draw(*plot);
  ASSERT_EQ(ts.size(), 46u);  // |XToPixel(5) - XToPixel(2)| + 1
  EXPECT_EQ(ts.front(), 2);
  EXPECT_DOUBLE_EQ(ts.back(), 5);

  ts.clear();
  plot->OnGetFuncRange = nullptr;
  plot->SetFunctionType(ftFofY);
  plot->OnGetFuncValue = [&](TQXGraphFunction&, double t, TQXGraphPt& pt) {
    // For a function of y the point arrives with Y already holding t, and the callback supplies X.
    // Without a range callback the samples cover the whole axis, one for each of the rows 0 to
    // 200.
    EXPECT_EQ(pt.Y, t);
    ts.push_back(t);
    pt.X = 1;
    return true;
  };
  draw(*plot);
  EXPECT_EQ(ts.size(), 201u);

  ts.clear();
  // A curve over t has no axis to take a range from, so without a range callback nothing is
  // sampled or drawn.
  plot->SetFunctionType(ftFofT);
  EXPECT_TRUE(draw(*plot).empty());
  EXPECT_TRUE(ts.empty());
}

TEST_F(PlotFixture, EndArrowFollowsTheLastSegmentAndTheStyleEndsSolid) {
  TQXGraphFunction* plot = function([](double x) {
    if (x >= 0) throw std::runtime_error("undefined");
    return 1 / x;
  });
  plot->SetArrowEnd(true);
  plot->SetLineStyle(grDashed);
  draw(*plot);
  // The stipple belongs to the bitmap, so a dash pattern left set would carry over to whatever is
  // drawn next.
  EXPECT_EQ(bitmap.Stipple().size(), 1u);  // solid again

  // The head is the last fill; its tip is where the last line ended.
  const RasterCall* head = nullptr;
  const RasterCall* lastLine = nullptr;
  for (const RasterCall& call : calls) {
    if (call.kind == RasterCall::AntialiasedFill) head = &call;
    // Both kinds are accepted, and each match replaces the one before, so the last line drawn is
    // what remains.
    if (call.kind == RasterCall::StippledPolyline || call.kind == RasterCall::SubpixelPolyline) lastLine = &call;
  }
  ASSERT_TRUE(head && lastLine);
  const FixedPoints& line = lastLine->points[0];
  const FixedPoint tip = head->points[0][0];
  EXPECT_EQ(tip, line.back());
  // The head's base centre lies on the line of the last segment, behind the tip.
  const FixedPoint b1 = head->points[0][1];
  const FixedPoint b2 = head->points[0][2];
  const double bx = (FixedToFloat(b1.X) + FixedToFloat(b2.X)) / 2;
  const double by = (FixedToFloat(b1.Y) + FixedToFloat(b2.Y)) / 2;
  const double dx = FixedToFloat(line.back().X) - FixedToFloat(line.front().X);
  const double dy = FixedToFloat(line.back().Y) - FixedToFloat(line.front().Y);
  // The cross product of the line's direction with the way from the tip to the base centre,
  // divided below by the line's length, is the centre's distance from that line in pixels.
  const double cross = dx * (by - FixedToFloat(tip.Y)) - dy * (bx - FixedToFloat(tip.X));
  EXPECT_NEAR(cross / std::hypot(dx, dy), 0, 0.01);
}

TEST_F(PlotFixture, NaNPointsAreGaps) {
  TQXGraphFunction* plot = function([](double x) { return x > 0 ? std::nan("") : x; });
  const Strokes strokes = draw(*plot);
  ASSERT_EQ(strokes.size(), 1u);
  // The last defined sample is x = 0 on column 150; the limit allows one pixel more.
  for (QPoint p : strokes[0]) EXPECT_LE(p.x(), 151);
}

// On a laid-out graph: the area between two curves is shaded up to them, and a hover
// near a curve shows its hint.
TEST(PlotsOnAGraph, RegionsFillBetweenCurvesAndHoversShowHints) {
  TQXXYGraph graph;
  graph.resize(300, 300);
  graph.SetAutoAdjustMargins(false);
  graph.SetMargins(0, 0, 0, 0);
  // With no margins the 300 pixels cover 30 units, so one unit in the checks below is 10 pixels.
  graph.AxisX().SetRange(-15, 15);  // 10 pixels per unit
  graph.AxisY().SetRange(-15, 15);
  graph.AxisX().SetVisible(false);  // nothing dark but what the region pass might leave
  graph.AxisY().SetVisible(false);
  auto curve = [&](std::function<double(double)> f) {
    auto* plot = new TQXGraphFunction(&graph);
    plot->SetColor(rtl::RGB(0, 0, 255));
    plot->OnGetFuncValue = [f](TQXGraphFunction&, double t, TQXGraphPt& pt) {
      pt.Y = f(t);
      return true;
    };
    return plot;
  };
  TQXGraphFunction* lower = curve([](double x) { return x * x / 2 - 8; });
  curve([](double x) { return 8 - x * x / 2; });
  lower->SetHint("lower");
  auto* region = new TQXGraphRegion(&graph);
  region->SetColor(rtl::RGB(0, 0, 255));
  graph.show();
  graph.RebuildPicture();
  auto at = [&](double x, double y) {
    return graph.Picture().Pixel(graph.AxisX().ValueToPixel(x), graph.AxisY().ValueToPixel(y));
  };
  // At x = 1 the curves are at -7.5 and 7.5, so (1, 3) lies well between them. They cross where x
  // * x / 2 = 8, at x = 4 and -4, which puts (5, 1) outside.
  EXPECT_EQ(at(1, 3), Color32Of(0, 0, 255));
  EXPECT_EQ(at(1, -6.5), Color32Of(0, 0, 255));   // just above the lower curve (-7.5)
  EXPECT_EQ(at(1, -8.5), Color32FromColor(rtl::clWindow));  // just below it
  EXPECT_EQ(at(5, 1), Color32FromColor(rtl::clWindow));     // beyond where they cross
  // Pixels the pens touched without covering them leave no dark specks along the curves.
  int dark = 0;
  const QImage& picture = graph.Picture().Image();
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      // All three channels must be low, so the curves' pure blue, with its blue channel at 255, is
      // not counted.
      if (qRed(p) < 64 && qGreen(p) < 64 && qBlue(p) < 64) ++dark;
    }
  EXPECT_EQ(dark, 0);

  // The lower curve is at -6 for x = 2; the pointer is 2 pixels below it, near enough without
  // touching.
  graph.UpdateHint(QPoint(graph.AxisX().ValueToPixel(2), graph.AxisY().ValueToPixel(-6) + 2));
  ASSERT_TRUE(graph.HintWindow());
  EXPECT_TRUE(graph.HintWindow()->isVisible());
  EXPECT_EQ(graph.HintWindow()->Text(), "lower");
  graph.UpdateHint(QPoint(graph.AxisX().ValueToPixel(2), graph.AxisY().ValueToPixel(6) - 2));  // the upper has none
  // The window made for the first hover is still there and is only hidden.
  EXPECT_FALSE(graph.HintWindow()->isVisible());
}

struct ScatterFixture : PlotFixture {
  TQXGraphScatter* scatter = new TQXGraphScatter(&graph);
  std::vector<int> read;

  ScatterFixture() {
    scatter->OnGetDataRange = [](TQXGraphScatter&, int& start, int& npts) {
      start = 0;
      npts = 5;
    };
    // Indexes 0 to 4 fall on columns 150, 180, 210, 240 and 270 of row 100. Returning false marks
    // index 2 as undefined even though its point was filled in, so the line must break at column
    // 210.
    scatter->OnGetDataValue = [this](TQXGraphScatter&, int index, TQXGraphPt& pt) {
      read.push_back(index);
      pt = {index * 2.0, 0};
      return index != 2;
    };
  }
};

TEST_F(ScatterFixture, UndefinedPointsBreakTheLine) {
  draw(*scatter);
  const FixedPolygons& pieces = scatter->DrawnPieces();
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], (FixedPoints{FixedPointOfInt(150, 100), FixedPointOfInt(180, 100)}));
  EXPECT_EQ(pieces[1], (FixedPoints{FixedPointOfInt(240, 100), FixedPointOfInt(270, 100)}));
  EXPECT_EQ(scatter->HitDistance(160, 102), 2);
  // Column 188 lies in the gap, 8 pixels from the end of the first piece at 180; a line drawn
  // across the gap would have made this 0.
  EXPECT_EQ(scatter->HitDistance(188, 100), 8);

  read.clear();
  scatter->OnGetDataRange = [](TQXGraphScatter&, int& start, int& npts) {
    start = 2;
    npts = 5;
  };
  draw(*scatter);
  // npts is the index to stop before and not a number of points from start: start 2 with npts 5
  // reads three points.
  EXPECT_EQ(read, (std::vector<int>{2, 3, 4}));
}

TEST_F(ScatterFixture, SymbolsStayWithinTheAxes) {
  scatter->SetStoreData(true);
  scatter->AddDataPoint(-1, 0, 10);
  // The Y axis ends at 10. The point exactly on 10 gets its symbol; this one, just above, does
  // not.
  scatter->AddDataPoint(-1, 5, 10 + 1e-5);
  scatter->AddDataPoint(0, -5, 0);  // inserted first
  scatter->SetSymbols(grSquare);
  scatter->SetFillSymbols(false);
  draw(*scatter);
  int markers = 0;
  for (const RasterCall& call : calls)
    if (call.kind == RasterCall::SubpixelPolyline && call.closed && call.points[0].size() == 4) ++markers;
  EXPECT_EQ(markers, 2);
  ASSERT_EQ(scatter->DrawnPieces().size(), 1u);
  EXPECT_EQ(scatter->DrawnPieces()[0].size(), 3u);  // the line still runs to the third

  scatter->SetDrawLines(false);
  draw(*scatter);
  ASSERT_EQ(scatter->DrawnPieces().size(), 1u);
  // The offsets are 3 and 4 pixels, so the distance is 5. With lines switched off the points are
  // still kept as a piece for this measurement.
  EXPECT_EQ(scatter->HitDistance(78, 104), 5);  // nearest point (-5, 0) at (75, 100)
}

}  // namespace
}  // namespace krv
