/*
 * Checks how an axis builds its tick list, converts between values and pixels, finds where it
 * crosses the other axis and decides when to repaint. The fixture sets the plot, pixel ranges and
 * axis lines directly, and the tests read the ticks back sorted into majors, minors and label
 * texts. A built list is kept until something drops it, so several tests change a setting and then
 * check whether the list was rebuilt, kept or brought back. The two axes depend on each other,
 * since the place where they cross decides which tick is left out.
 */
#include "graph/graph_axis.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string_view>

#include "graph/graph_control.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/text/text_measurer.h"

namespace krv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A graph laid out by hand as the layout would: plot (0, 0)-(300, 200), X pixels 0..300,
// Y pixels 200..0, the axis lines through the middle.
struct AxisFixture : ::testing::Test {
  TQXCustomGraph graph;

  AxisFixture() {
    graph.SetPlotRect({0, 0, 300, 200});
    graph.AxisX().SetPixelRange(0, 300);
    graph.AxisY().SetPixelRange(200, 0);
    graph.AltYAxis().SetPixelRange(200, 0);
    graph.AxisX().LinePos = 100;
    graph.AxisY().LinePos = 150;
  }

  struct Ticks {
    std::vector<double> majors, minors;
    std::vector<QString> labels;
  };
  // Building does nothing while a list is present, so this may return the ticks of an earlier
  // build. Every mark kind other than 2 counts as a minor here, label-only entries included.
  static Ticks ticksOf(TQXGraphAxis& axis) {
    axis.BuildTickList();
    Ticks t;
    for (const TQXGraphTick& tick : *axis.TickList()) {
      (tick.MarkKind == 2 ? t.majors : t.minors).push_back(tick.Value);
      if (!tick.LabelText.isEmpty()) t.labels.push_back(tick.LabelText);
    }
    return t;
  }
};

TEST_F(AxisFixture, EveryOtherTickFromTheBaseIsALabelledMajor) {
  // With the Y axis hidden there is no crossing, so the tick at 0 stays in the list.
  graph.AxisY().SetVisible(false);
  const Ticks t = ticksOf(graph.AxisX());
  EXPECT_EQ(t.majors, (std::vector<double>{-8, -4, 0, 4, 8}));
  EXPECT_EQ(t.minors, (std::vector<double>{-10, -6, -2, 2, 6, 10}));
  EXPECT_EQ(t.labels, (std::vector<QString>{"-8", "-4", "0", "4", "8"}));

  // The maximum lies a rounding error below 10, and the tick at 10 must not be lost to it.
  graph.AxisX().SetMaximum(10 - 1e-15);
  EXPECT_EQ(ticksOf(graph.AxisX()).minors.back(), 10);
}

TEST_F(AxisFixture, TooDenseOrNegativeLabelSpacingLabelsTheEnds) {
  TQXGraphAxis& x = graph.AxisX();
  graph.AxisY().SetVisible(false);
  x.SetRange(0, 1e6);
  x.SetTickSpacing(1);
  Ticks t = ticksOf(x);
  EXPECT_EQ(t.minors, std::vector<double>{});
  // A million ticks cannot fit into 300 pixels, so only the two ends are kept, with their labels.
  EXPECT_EQ(t.labels, (std::vector<QString>{"0", "1000000"}));

  x.SetRange(-10, 10);
  x.SetTickSpacing(2);
  x.SetLabelSpacing(-2);
  x.SetOrigin(aoCustom);
  x.SetOriginValue(3);
  t = ticksOf(x);
  // Ticks are counted from the origin in steps of 2, so an origin of 3 gives the odd values.
  EXPECT_EQ(t.minors, (std::vector<double>{-9, -7, -5, -3, -1, 1, 3, 5, 7, 9}));
  // A negative label spacing labels the two ends and then the origin, in that order; 3 appears
  // among the minors as well.
  EXPECT_EQ(t.majors, (std::vector<double>{-10, 10, 3}));
  EXPECT_EQ(t.labels, (std::vector<QString>{"-10", "10", "3"}));

  // Counts no integer holds: a vanishing spacing, a NaN or an infinite range.
  x.SetLabelSpacing(2);
  x.SetOrigin(aoZero);
  for (auto [min, max, spacing] : {std::tuple{0.0, 1.0, 1e-300}, std::tuple{kNaN, 1.0, 1.0},
                                   std::tuple{0.0, std::numeric_limits<double>::infinity(), 1.0}}) {
    x.SetRange(min, max);
    x.SetTickSpacing(spacing);
    t = ticksOf(x);
    EXPECT_EQ(t.minors.size(), 0u) << spacing;
    EXPECT_EQ(t.majors.size(), 2u) << spacing;
  }
}

TEST_F(AxisFixture, HugeValuesTickWithoutLooping) {
  TQXGraphAxis& x = graph.AxisX();
  // Around 1e16 adding 1 to a double changes nothing: counting must not rely on it.
  x.SetRange(1e16, 1e16);
  x.SetTickSpacing(1);
  const Ticks t = ticksOf(x);
  EXPECT_GT(t.majors.size(), 2u);
  // Pixels 0 to 300 are 301 positions, which bounds the number of ticks. A loop that added the
  // spacing to the value would stand still here, as neighbouring doubles near 1e16 are 2 apart.
  EXPECT_LE(t.minors.size() + t.majors.size(), 301u);
}

TEST_F(AxisFixture, FormatNumberEventGetsTheFormatAndGivesTheLabel) {
  graph.AxisY().SetVisible(false);
  QStringList formats;
  graph.OnFormatNumber = [&](TQXCustomGraph& sender, double v, const QString& format) {
    EXPECT_EQ(&sender, &graph);
    formats << format;
    return QStringLiteral("<%1>").arg(v);
  };
  const Ticks t = ticksOf(graph.AxisX());
  EXPECT_EQ(t.labels.front(), "<-8>");
  EXPECT_EQ(formats.front(), "##0.##");
}

TEST_F(AxisFixture, NoTickWhereTheAxesCross) {
  // The Y axis line at x pixel 150 is value 0 of the X axis, and vice versa.
  const Ticks x = ticksOf(graph.AxisX());
  EXPECT_EQ(std::count(x.majors.begin(), x.majors.end(), 0.0), 0);
  EXPECT_EQ(std::count(x.labels.begin(), x.labels.end(), "0"), 0);
  const Ticks y = ticksOf(graph.AxisY());
  EXPECT_EQ(std::count(y.majors.begin(), y.majors.end(), 0.0), 0);
  EXPECT_EQ(y.majors.size(), 4u);

  // An X axis line on the plot's edge keeps its tick at the crossing.
  graph.AxisX().LinePos = 200;
  // The list from the first build is still there, so it is cleared to make the new line position
  // count.
  graph.AxisX().ClearTickList();
  EXPECT_EQ(ticksOf(graph.AxisX()).majors.size(), 5u);
}

TEST_F(AxisFixture, BuildTickListEventRunsOncePerRebuild) {
  TQXGraphAxis& x = graph.AxisX();
  int runs = 0;
  // The event captures this by reference, so changing it later changes the answer of the event
  // already installed.
  bool processDefault = false;
  x.OnBuildTickList = [&](TQXGraphAxis& sender, TQXGraphTickList& list, bool& defaults) {
    EXPECT_EQ(&sender, &x);
    EXPECT_FALSE(defaults);
    ++runs;
    list.AddLabelOnly(1.5, "a", 0);
    defaults = processDefault;
  };
  EXPECT_EQ(ticksOf(x).labels, std::vector<QString>{"a"});
  x.BuildTickList();
  // The second build finds a list and leaves it alone, so the event is not run again.
  EXPECT_EQ(runs, 1);

  processDefault = true;
  x.ClearTickList();
  const Ticks t = ticksOf(x);
  EXPECT_EQ(runs, 2);
  // The event's own entries come before the regular ticks, which are added after it returns.
  EXPECT_EQ(t.labels.front(), "a");
  EXPECT_GT(t.labels.size(), 1u);

  // Setters that change the ticks drop them; plain fields and repaint-only setters do not.
  x.SetColor(rtl::clRed);
  x.HideLabels = true;
  EXPECT_NE(x.TickList(), nullptr);
  x.SetLabelSpacing(3);
  EXPECT_EQ(x.TickList(), nullptr);
}

// A layout moves an axis to a trial range and back at every paint: the list left at a
// range comes back only when nothing it was built from changed in between; after any
// change the ticks are those of a graph that never had the trial range.
TEST(AxisTicksKept, ARangeLeftAndTakenAgainGivesTheTicksOfAFreshBuild) {
  struct Case {
    const char* change;
    std::function<void(TQXCustomGraph&)> apply;
  };
  const Case cases[] = {
      {"nothing", [](TQXCustomGraph&) {}},
      {"the crossing axis' line", [](TQXCustomGraph& g) { g.AxisY().LinePos = 120; }},
      {"the crossing axis hidden", [](TQXCustomGraph& g) { g.AxisY().SetVisible(false); }},
      {"the plot too narrow for the ticks", [](TQXCustomGraph& g) { g.SetPlotRect({0, 0, 5, 200}); }},
      {"the axis type", [](TQXCustomGraph& g) { g.AxisX().SetAxisType(TQXGraphAxisType::Log); }},
      {"a label callback",
       [](TQXCustomGraph& g) { g.OnFormatNumber = [](TQXCustomGraph&, double, const QString&) { return "n"; }; }},
      {"a build callback",
       [](TQXCustomGraph& g) {
         g.AxisX().OnBuildTickList = [](TQXGraphAxis&, TQXGraphTickList& list, bool&) { list.AddMajorTick(1, "c", 2); };
       }},
  };
  const auto layOut = [](TQXCustomGraph& g) {
    g.SetPlotRect({0, 0, 300, 200});
    g.AxisX().SetPixelRange(0, 300);
    g.AxisY().SetPixelRange(200, 0);
    g.AxisX().LinePos = 100;
    g.AxisY().LinePos = 150;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TQXCustomGraph kept, fresh;
    layOut(kept);
    layOut(fresh);
    TQXGraphAxis& x = kept.AxisX();
    x.BuildTickList();
    const TQXGraphTickList* first = x.TickList();
    const AxisFixture::Ticks original = AxisFixture::ticksOf(x);
    // The trial range is twice as wide, and building there sets aside the list made for the first
    // range. The change is applied before going back, while that list is not in use.
    x.SetPixelRange(0, 600);
    x.BuildTickList();
    c.apply(kept);
    c.apply(fresh);
    x.SetPixelRange(0, 300);
    const AxisFixture::Ticks got = AxisFixture::ticksOf(x), want = AxisFixture::ticksOf(fresh.AxisX());
    EXPECT_EQ(got.majors, want.majors);
    EXPECT_EQ(got.minors, want.minors);
    EXPECT_EQ(got.labels, want.labels);
    if (std::string_view(c.change) == "nothing")
      EXPECT_EQ(x.TickList(), first);
    else  // each change gives other ticks: the kept list would be wrong
      EXPECT_TRUE(want.majors != original.majors || want.minors != original.minors || want.labels != original.labels);
  }
}

TEST_F(AxisFixture, MappingClampsRoundsAndNeverFails) {
  TQXGraphAxis& x = graph.AxisX();
  // 300 pixels over the 20 units from -10 to 10 give 15 pixels a unit.
  EXPECT_DOUBLE_EQ(x.Scale(), 15);
  EXPECT_EQ(x.ValueToPixel(0), 150);
  // Results are limited to 10000 on either side, so huge values cannot overflow an integer.
  EXPECT_EQ(x.ValueToPixel(1e300), 10000);
  EXPECT_EQ(x.ValueToPixel(-1e300), -10000);
  EXPECT_EQ(x.ValueToPixel(kNaN), 0);
  EXPECT_EQ(x.ValueToFixed(kNaN), 0);
  // Fixed point carries 16 fraction bits: value 1 is pixel 150 + 15 = 165, times 65536.
  EXPECT_EQ(x.ValueToFixed(1), 165 * 65536);
  EXPECT_EQ(x.ValueToPixel(0.5 / 15), 150);    // 150.5: halves to even
  EXPECT_EQ(x.ValueToPixel(1.5 / 15), 152);    // 151.5
  EXPECT_EQ(graph.AxisY().ValueToPixel(10), 0);

  // Rounding to a pixel loses at most half a pixel, which is 0.5 / 15 in axis units.
  for (double v : {-10.0, -3.3, 0.01, 7.77, 10.0})
    EXPECT_NEAR(x.PixelToValue(x.ValueToPixel(v)), v, 0.5 / x.Scale()) << v;
  EXPECT_DOUBLE_EQ(x.PixelsToLength(30), 2);
  // Y pixels run backwards at -10 a unit, so 10 pixels down are a length of -1.
  EXPECT_DOUBLE_EQ(graph.AxisY().PixelsToLength(10), -1);

  x.SetRange(5, 5);
  // An empty range would divide by zero, so the scale falls back to 1 and pixels count from the
  // start of the pixel range. An empty pixel range gets the same fallback below.
  EXPECT_EQ(x.Scale(), 1);
  EXPECT_EQ(x.ValueToPixel(5), 0);
  EXPECT_EQ(x.ValueToPixel(6), 1);
  x.SetPixelRange(7, 7);
  x.SetRange(0, 10);
  EXPECT_EQ(x.Scale(), 1);
}

TEST_F(AxisFixture, LogAxisMapsDecades) {
  TQXGraphAxis& x = graph.AxisX();
  x.SetRange(1, 1000);
  x.SetAxisType(TQXGraphAxisType::Log);
  // 1 to 1000 is three decades over 300 pixels, so the scale is in pixels per decade.
  EXPECT_DOUBLE_EQ(x.Scale(), 100);
  EXPECT_EQ(x.ValueToPixel(10), 100);
  // Zero and negative values have no logarithm and go to the start of the range.
  EXPECT_EQ(x.ValueToPixel(0), 0);
  EXPECT_EQ(x.ValueToPixel(-5), 0);
  EXPECT_NEAR(x.PixelToValue(200), 100, 1e-9);
}

TEST_F(AxisFixture, CrossingFollowsLocation) {
  TQXGraphAxis& x = graph.AxisX();
  EXPECT_EQ(x.CrossingPixel(), 100);
  x.SetLocation(aoMinimum);
  EXPECT_EQ(x.CrossingPixel(), 200);
  x.SetLocation(aoMaximum);
  EXPECT_EQ(x.CrossingValue(), 10);
  x.SetLocation(aoCustom);
  x.SetLocationValue(5);
  // The X axis crosses at the Y value 5: 200 - 15 x 10 = 50.
  EXPECT_EQ(x.CrossingPixel(), 50);
  graph.AxisY().SetLocation(aoMinimum);
  EXPECT_EQ(graph.AxisY().CrossingPixel(), 0);
  EXPECT_EQ(graph.AltYAxis().Location(), aoMaximum);
  // The alternative Y axis sits at the X maximum by default, which is pixel 300.
  EXPECT_EQ(graph.AltYAxis().CrossingPixel(), 300);
}

TEST_F(AxisFixture, SettersRepaintOnlyOnChange) {
  TQXGraphAxis& y = graph.AxisY();
  graph.NeedsRepaint = false;
  // The minimum is already -10 and the title already empty, so neither setter may ask for a
  // repaint.
  y.SetMinimum(-10);
  y.SetTitle("");
  y.TickLabelMargin = 4;
  y.Zoomed = true;
  EXPECT_FALSE(graph.NeedsRepaint);
  y.SetTitleFont(FontSpec{"Arial", 12});
  EXPECT_TRUE(graph.NeedsRepaint);
  graph.NeedsRepaint = false;
  y.SetPixelRange(210, 10);
  // The layout itself moves the pixel range, so asking for a repaint here could make each paint
  // call for the next. The new range takes effect at once all the same.
  EXPECT_FALSE(graph.NeedsRepaint);
  EXPECT_DOUBLE_EQ(y.Scale(), -10);
}

}  // namespace
}  // namespace krv
