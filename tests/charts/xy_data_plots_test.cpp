/*
 * Tests the data, normal-curve and histogram plots of an XY graph, from text definitions through
 * evaluated points to graph parts, rendered pixels and saved XML. The fixture loads a small
 * exercise with variables, arrays and two graphs; its tests add plots to one graph, hand them to a
 * control with AddToGraph and inspect the parts that arrive there. Variable values and cached
 * points are shared through the problem, so a test that changes a value or loads another exercise
 * has to reset the graph or look it up again. The crossing functions are tested on bare point
 * lists, and a last test draws and saves an example exercise.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>

#include "charts/polyline_crossings.h"
#include "charts/xy_data_plots.h"
#include "charts/xy_graph.h"
#include "charts/xy_histogram.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "graph/graph_axis.h"
#include "platform/canvas/bitmap32.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "graph/graph_label.h"
#include "graph/graph_scatter.h"

namespace krv {
namespace {

// The cast is unchecked, so callers assert the label count first and use this just where the label
// at that index is a text label.
TQXGraphLabel* LabelAt(TQXCustomGraph& control, int index) {
  return static_cast<TQXGraphLabel*>(control.GetLabel(index));
}

// Both coordinates must be NaN. A point such as (4, NaN), which has lost one coordinate, does not
// count as a gap here.
bool Gap(TQXGraphPt p) { return std::isnan(p.X) && std::isnan(p.Y); }

// The graph pointer refers into the problem, so a test that calls LoadFromBytes again must fetch
// the graph anew before adding plots.
struct DataPlotFixture : ::testing::Test {
  TKRVProblem problem;
  TKRVXYGraph* graph = nullptr;
  DataPlotFixture() {
    // The array lines use the delimiter ~ because their text contains a parenthesis followed by a
    // quote, which would end a plain raw string early. The array Bad has a text value between two
    // numbers, so evaluating it fails at its second element.
    problem.LoadFromBytes(
        R"(<krv><objects>)"
        R"(<var name="k" comments="Slope" format="#" type="int"><constraint><incl><expr>2</expr></incl></constraint></var>)"
        R"(<var name="t" type="text"><constraint><incl><expr>"ab"</expr></incl></constraint></var>)"
        R"~(<array name="X5"><data expr="FillArray(5,1,1)"/></array>)~"
        R"~(<array name="Y3"><data expr="FillArray(3,1,1)"/></array>)~"
        R"(<array name="Bad"><data expr="1"/><data expr="~t"/><data expr="3"/></array>)"
        R"(<array name="D"><data expr="0"/><data expr="10"/><data expr="20"/><data expr="25"/></array>)"
        R"(<array name="F"><data expr="4"/><data expr="5"/><data expr="6"/></array>)"
        R"(<xygraph name="G1"><xaxis min="-10" max="10"/><yaxis min="-10" max="10"/></xygraph>)"
        R"(<xygraph name="G2" style="ti82"><xaxis min="-10" max="10"/><yaxis min="-10" max="10"/></xygraph>)"
        R"(</objects></krv>)");
    graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G1"));
  }
  // Appends a new plot to the graph on each call, so plots pile up within a test and their index
  // follows the order of the calls. An empty list gives a plot without definitions, which tests
  // then fill themselves.
  TKRVXYPlotData* data(std::initializer_list<std::pair<const char*, const char*>> points) {
    auto* plot = graph->AddPlot<TKRVXYPlotData>();
    for (auto [x, y] : points) {
      // The index -1 appends, which keeps the points in the order of the list.
      TKRVXYPlotDataPoint& p = plot->AddDataPoint(-1);
      p.X.SetText(x);
      p.Y.SetText(y);
    }
    return plot;
  }
  QString written() { return QString::fromUtf8(problem.SaveToBytes()); }
};

// One definition can yield several points: an array expression expands to one point per element,
// and whatever has no value becomes NaN instead of shortening the result.
TEST_F(DataPlotFixture, DefinitionsBecomePointsAndGaps) {
  struct Case {
    const char *x, *y;
    std::vector<TQXGraphPt> points;  // NaN coordinates as written
  };
  const double n = std::nan("");
  // Five elements against three keep five points, the last two without y. A plain number beside an
  // array is no match and gives a single gap. With Bad the first point stands and the failing
  // element and the one after it are gaps. The last case has k = 2, so k*3 gives the point (2, 6).
  for (const Case& c : {Case{"1", "", {{n, n}}},
                        Case{"~X5", "~Y3", {{1, 1}, {2, 2}, {3, 3}, {4, n}, {5, n}}},
                        Case{"~X5", "2", {{n, n}}},
                        Case{"~Bad", "~Bad", {{1, 1}, {n, n}, {n, n}}},
                        Case{"~k", "~k*3", {{2, 6}}}}) {
    TKRVXYPlotData* plot = data({{c.x, c.y}});
    ASSERT_EQ(plot->PointCount(), static_cast<int>(c.points.size())) << c.x << " " << c.y;
    for (size_t i = 0; i < c.points.size(); ++i) {
      const TQXGraphPt p = plot->GetPoint(static_cast<int>(i));
      // NaN is unequal to itself, so an expected NaN needs the second half of the test.
      EXPECT_TRUE(p.X == c.points[i].X || (std::isnan(p.X) && std::isnan(c.points[i].X))) << c.x << " " << i;
      EXPECT_TRUE(p.Y == c.points[i].Y || (std::isnan(p.Y) && std::isnan(c.points[i].Y))) << c.y << " " << i;
    }
  }
  // A definition that fails part-way leaves gaps, never points at the origin.
  TKRVXYPlotData* plot = data({{"~Bad", "~Bad"}, {"5", "5"}});
  // Bad gives three points and the definition after it one, so (5, 5) is found at index 3 and the
  // failure does not spill over into the next definition.
  ASSERT_EQ(plot->PointCount(), 4);
  EXPECT_TRUE(Gap(plot->GetPoint(1)) && Gap(plot->GetPoint(2)));
  EXPECT_EQ(plot->GetPoint(3).X, 5);

  // Twenty definitions: the description stops with "..." once past 50 characters.
  TKRVXYPlotData* many = data({});
  for (int i = 0; i < 20; ++i) {
    TKRVXYPlotDataPoint& p = many->AddDataPoint(-1);
    p.X.SetText(QString::number(i));
    p.Y.SetText("~k");
  }
  // A piece such as {0, ~k} has 7 characters and the separator 2. Five pieces make 43, still under
  // the limit, and the sixth makes 52, so the dots follow the sixth.
  EXPECT_EQ(many->GetDescription().toStdString(), "{0, ~k}, {1, ~k}, {2, ~k}, {3, ~k}, {4, ~k}, {5, ~k}...");
  // The arguments are the first index, the index the block has afterwards, and the number of
  // points. Moving two points from 0 to 2 puts 2 and 3 in front, and the call with 2 and 0 swapped
  // undoes it.
  many->MoveDataPoints(0, 2, 2);  // {2} {3} {0} {1} ...
  EXPECT_TRUE(many->GetDescription().startsWith("{2, ~k}, {3, ~k}, {0, ~k}, {1, ~k}, {4"));
  many->MoveDataPoints(2, 0, 2);
  EXPECT_TRUE(many->GetDescription().startsWith("{0, ~k}, {1, ~k}, {2, ~k}, {3, ~k}, {4"));
}

// A plot made in code starts with symbols, fill and lines switched on, while a plot read from XML
// has lines and fill off unless its attributes say otherwise. The two sets of defaults must stay
// apart, or stored exercises would change their look.
TEST_F(DataPlotFixture, ReadingAndCreationHaveTheirOwnDefaults) {
  TKRVXYPlotData* created = data({});
  EXPECT_EQ(created->Symbols, grCircle);
  EXPECT_TRUE(created->FillSymbol && created->DrawLines);
  auto* calculator = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G2"));
  // The second graph has the calculator style, which changes the default symbol from circle to
  // square.
  EXPECT_EQ(calculator->AddPlot<TKRVXYPlotData>()->Symbols, grSquare);

  // The element names come in mixed case on purpose: DATA, PT and pt all have to be read. The
  // second point has no y and still counts as a point.
  problem.LoadFromBytes(
      R"(<krv><objects><xygraph name="G1"><xaxis/><yaxis/>)"
      R"(<plot label="D" type="DATA" symbols="circle" linecolor="clRed"><DATA><PT x="1" y="2"/><pt x="3"/></DATA></plot>)"
      R"(<plot type="data"/></xygraph></objects></krv>)");
  // The load replaced the objects, so the fixture's pointer is fetched again before use.
  graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G1"));
  ASSERT_EQ(graph->PlotCount(), 2);
  auto* read = dynamic_cast<TKRVXYPlotData*>(graph->GetPlot(0));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->DataPointCount(), 2);
  EXPECT_FALSE(read->DrawLines);
  EXPECT_FALSE(read->FillSymbol);
  TQXXYGraph control;
  read->AddToGraph(control);
  // Without an interaction a data plot adds exactly one part, which makes index 0 the part to
  // inspect.
  ASSERT_EQ(control.GetPlotCount(), 1);
  auto* part = static_cast<TQXGraphScatter*>(control.GetPlot(0));
  EXPECT_FALSE(part->DrawLines());
  EXPECT_EQ(part->Symbols(), grCircle);
  EXPECT_TRUE(part->NoClip());
  EXPECT_EQ(part->Color(), rtl::clRed);

  // A blank plot draws nothing and writes an empty data child.
  auto* blank = dynamic_cast<TKRVXYPlotData*>(graph->GetPlot(1));
  // A blank definition is added to show that it yields no drawable point and is dropped again on
  // saving.
  blank->AddDataPoint(-1);
  TQXXYGraph other;
  blank->AddToGraph(other);
  TQXGraphPt pt;
  EXPECT_FALSE(static_cast<TQXGraphScatter*>(other.GetPlot(0))->GetDataPoint(0, pt));
  // Saving normalises what was read: element names become lower case, the symbol name becomes
  // Circle, and the missing y is written as an empty attribute.
  const QString xml = written();
  EXPECT_TRUE(xml.contains(R"(type="data" symbols="Circle"><data><pt x="1" y="2"/><pt x="3" y=""/></data></plot>)"))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains(R"(type="data"><data/></plot>)")) << xml.toStdString();
}

// During an interaction a plot adds two parts: first the points for the current values in the
// shift colour, then the points for the saved values in the line colour with white symbols. Both
// are evaluated from the same definitions.
TEST_F(DataPlotFixture, ExploringShowsTheMovedAndTheStartingPoints) {
  auto* k = dynamic_cast<TKRVVariable*>(problem.FindObject("k"));
  k->SetValue(Variant(std::int64_t{2}));
  TKRVXYPlotData* plot = data({{"0", "0"}, {"1", "~k"}});
  plot->Title = "line";
  plot->ShiftColor = rtl::clRed;
  plot->LineColor = rtl::clBlue;
  TKRVXYParam& param = plot->EnsureInteraction().AddParam(-1);
  param.VarName = "k";
  param.Variable = k;
  // The value 2 has to be saved before k is changed to 4, because the starting points and their
  // hint are made from the saved value.
  graph->SaveVariableValue("k");
  graph->BeginInteraction();
  k->SetValue(Variant(std::int64_t{4}));
  // Resetting drops the points cached for the old value, so the next evaluation sees k = 4. The
  // texts for the hints are built after that.
  graph->ResetValues();
  graph->BuildParamChangeTexts();

  TQXXYGraph control;
  plot->AddToGraph(control);
  ASSERT_EQ(control.GetPlotCount(), 2);
  auto* moved = static_cast<TQXGraphScatter*>(control.GetPlot(0));
  auto* start = static_cast<TQXGraphScatter*>(control.GetPlot(1));
  EXPECT_EQ(moved->Color(), rtl::clRed);
  EXPECT_EQ(moved->SymbolColor(), rtl::clRed);
  EXPECT_EQ(moved->SymbolBackground(), rtl::clRed);
  // A hint is the title, a line break, then the variable's comment text and its value. The comment
  // of k is Slope, so the variable's name does not appear.
  EXPECT_EQ(moved->Hint(), "line\r\nSlope = 4");
  EXPECT_EQ(start->Color(), rtl::clBlue);
  EXPECT_EQ(start->SymbolBackground(), rtl::clWhite);
  EXPECT_EQ(start->Hint(), "line\r\nSlope = 2");
  TQXGraphPt pt;
  // The second definition is (1, ~k), so its y tells the parts apart: 4 for the moved points and 2
  // for the starting ones.
  ASSERT_TRUE(moved->GetDataPoint(1, pt));
  EXPECT_EQ(pt.Y, 4);
  ASSERT_TRUE(start->GetDataPoint(1, pt));
  EXPECT_EQ(pt.Y, 2);
  EXPECT_EQ(plot->SavedPointCount(), 2);

  // Once the interaction has ended, the starting points are no longer added and the plot is back
  // to a single part.
  graph->EndInteraction();
  TQXXYGraph after;
  plot->AddToGraph(after);
  EXPECT_EQ(after.GetPlotCount(), 1);
}

// Blank definitions between filled ones are the line's gaps: saving keeps them where
// they are (so the saved exercise draws the same line); blank ones at the end go.
TEST_F(DataPlotFixture, GapsAreSavedWhereTheyStandAndTrailingBlanksAreNot) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> definitions;
    const char* data;  // the plot's "data" element as written
    int points;        // after reading it again
  };
  // In the second case the leading blank stays, with its space kept as typed, while the two at the
  // end go, although one of them holds a space: white space alone counts as blank. In the third
  // case nothing is left and the element is empty.
  for (const Case& c : {Case{{{"1", "2"}, {"", ""}, {"3", "4"}},
                             R"(<data><pt x="1" y="2"/><pt x="" y=""/><pt x="3" y="4"/></data>)", 3},
                        Case{{{" ", ""}, {"5", "6"}, {"", ""}, {"", " "}},
                             R"(<data><pt x=" " y=""/><pt x="5" y="6"/></data>)", 2},
                        Case{{{"", ""}}, R"(<data/>)", 0}}) {
    // A new exercise for each case leaves the plot under test as the graph's first plot, so the
    // plot read back can be found at index 0.
    problem.LoadFromBytes(R"(<krv><objects><xygraph name="G1"><xaxis/><yaxis/></xygraph></objects></krv>)");
    graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G1"));
    TKRVXYPlotData* plot = data({});
    for (auto [x, y] : c.definitions) {
      TKRVXYPlotDataPoint& p = plot->AddDataPoint(-1);
      p.X.SetText(x);
      p.Y.SetText(y);
    }
    const QString xml = written();
    // The closing plot tag is part of the expected text, which proves that no further definition
    // follows the data shown.
    EXPECT_TRUE(xml.contains(QString::fromLatin1(c.data) + "</plot>")) << xml.toStdString();
    TKRVProblem again;
    again.LoadFromBytes(xml.toUtf8());
    auto* read = dynamic_cast<TKRVXYPlotData*>(dynamic_cast<TKRVXYGraph*>(again.FindObject("G1"))->GetPlot(0));
    // The original plot still holds its trailing blanks, so the comparison below runs over the
    // points read back, not over the original's own count.
    ASSERT_EQ(read->PointCount(), c.points) << c.data;
    for (int i = 0; i < c.points; ++i)
      EXPECT_EQ(Gap(read->GetPoint(i)), Gap(plot->GetPoint(i))) << c.data << " " << i;
  }
}

// A data plot with symbols is drawn unclipped so that a symbol on the border stays
// whole, but its lines end at the plot rectangle like every plot's.
TEST_F(DataPlotFixture, LinesStayInsideThePlotAndBorderSymbolsStayWhole) {
  for (int symbols : {grNone, grCircle}) {
    TQXXYGraph control;
    control.resize(300, 300);
    control.SetTitle("A title over the plot");
    control.AxisX().SetRange(-10, 10);
    control.AxisY().SetRange(-10, 10);
    // The line climbs through the top of the plot near x = 1, peaks at y = 20 and returns near x =
    // 7.3. The last point (10, 5) lies exactly on the right border. The title above leaves rows in
    // which a line that was not cut off would show.
    TKRVXYPlotData* plot = data({{"0", "0"}, {"2", "20"}, {"10", "5"}});
    plot->Symbols = symbols;
    plot->LineColor = rtl::clRed;
    plot->SymbolColor = rtl::clRed;
    plot->AddToGraph(control);
    const QImage picture = control.Render();
    const PixelRect& p = control.PlotRect();
    // Red has to exceed green and blue by more than 60, so pixels blended with the background at
    // the edge of a line still count as red.
    auto red = [&](int x, int y) {
      const QRgb c = picture.pixel(x, y);
      return qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60;
    };
    // Counts red pixels over the full width in the rows above the plot; a single one means that
    // the line ran past the rectangle.
    int outside = 0;
    for (int y = 0; y < p.Top; ++y)
      for (int x = 0; x < picture.width(); ++x) outside += red(x, y);
    EXPECT_EQ(outside, 0) << "symbols " << symbols;
    if (symbols != grNone) {
      // Two pixels right of the border at y = 5 there is red only if the symbol was drawn whole.
      // Without symbols nothing is expected there, so the check is skipped.
      EXPECT_TRUE(red(p.Right + 2, control.AxisY().ValueToPixel(5)));
    }
  }
}

TEST_F(DataPlotFixture, MarkersMarkCrossingsAndFollowLinkedPlots) {
  graph->XAxis.Min.SetText("-5");
  graph->XAxis.Max.SetText("5");
  TKRVXYPlotData* diagonal = data({{"0", "0"}, {"4", "4"}});
  TQXXYGraph control;
  control.AxisX().SetRange(-5, 5);
  control.AxisY().SetRange(-5, 5);
  // The reference is used just for the next line. ClearMarkers further down removes the marker, so
  // it must not be kept beyond that call.
  TKRVPlotMarker& marker = diagonal->FindOrAddMarker(0, nullptr, 0, 2);
  marker.Color = rtl::clGreen;
  diagonal->AddToGraph(control);
  ASSERT_EQ(control.GetLabelCount(), 1);
  TQXGraphLabel* label = LabelAt(control, 0);
  // The marker at 2 on the line from (0, 0) to (4, 4) lands on (2, 2).
  EXPECT_EQ(label->LocationX(), 2);
  EXPECT_EQ(label->LocationY(), 2);
  EXPECT_EQ(label->SymbolColor(), rtl::clGreen);
  EXPECT_EQ(label->SymbolSize(), 3);
  EXPECT_TRUE(label->OnTop() && label->ExtendToXAxis());

  // Outside the axes: nothing.
  TKRVXYPlotData* longer = data({{"0", "0"}, {"10", "10"}});
  // The point (8, 8) lies on the line but beyond the axis limit of 5, so no label is made for it.
  longer->FindOrAddMarker(0, nullptr, 0, 8);
  TQXXYGraph second;
  second.AxisX().SetRange(-5, 5);
  second.AxisY().SetRange(-5, 5);
  longer->AddToGraph(second);
  EXPECT_EQ(second.GetLabelCount(), 0);

  // A link to a plot later in the list finds its points after new values dropped
  // every cache; XY carries that plot's x to this plot's y.
  TKRVXYPlotData* source = data({{"0", "1"}, {"4", "1"}});
  diagonal->ClearMarkers();
  // The source is level at y = 1, so its y would lead to (1, 1) on the diagonal. Its x of 3, taken
  // as the diagonal's y, leads to (3, 3), which is what the label has to show.
  diagonal->FindOrAddMarker(0, source, 2, 3);
  graph->ResetValues();
  TQXXYGraph third;
  third.AxisX().SetRange(-5, 5);
  third.AxisY().SetRange(-5, 5);
  diagonal->AddToGraph(third);
  ASSERT_EQ(third.GetLabelCount(), 1);
  EXPECT_EQ(LabelAt(third, 0)->LocationX(), 3);
  EXPECT_EQ(LabelAt(third, 0)->LocationY(), 3);
}

// Labels are matched without regard to case, as p1 finds P1 and P2 finds p2. The lines y = x and y
// = 4 - x meet at (2, 2).
TEST_F(DataPlotFixture, TwoDataPlotsIntersect) {
  TKRVXYPlotData* p1 = data({{"0", "0"}, {"4", "4"}});
  p1->Label = "P1";
  TKRVXYPlotData* p2 = data({{"0", "4"}, {"4", "0"}});
  p2->Label = "p2";
  TQXGraphPt at = graph->GetPlotIntersection("p1", "P2");
  EXPECT_DOUBLE_EQ(at.X, 2);
  EXPECT_DOUBLE_EQ(at.Y, 2);
  // The function has the same course as the second data plot and still yields NaN, since an
  // intersection is found just between data plots. An unknown label gives NaN too, not an error.
  auto* f = graph->AddPlot<TKRVXYPlotFunc>();
  f->Label = "F";
  f->Fx.SetText("4-x");
  at = graph->GetPlotIntersection("P1", "F");
  EXPECT_TRUE(std::isnan(at.X) && std::isnan(at.Y));
  EXPECT_TRUE(std::isnan(graph->GetPlotIntersection("P1", "none").X));
}

TEST(PolylineCrossings, VerticesCountOnceWhereThePolylinePassesThem) {
  struct Case {
    std::vector<TQXGraphPt> points;
    double c;
    std::vector<TQXGraphPt> expected;
  };
  // The tent rises to (2, 2) and falls again. At x = 1 and x = 3 it is met inside a segment, and
  // at x = 2 at the shared vertex, which must not be reported once for each segment.
  const std::vector<TQXGraphPt> tent{{0, 0}, {2, 2}, {4, 0}};
  // A polyline that only touches the line gives no point when it comes from the left and turns
  // back, and the vertex twice when it comes from the right. An end point counts once, a segment
  // lying on the line gives its first point, and a single point gives nothing. In the last case
  // the product overflows to infinity, and the result must stay infinite instead of becoming NaN
  // through a difference of infinities.
  for (const Case& c : {Case{tent, 1, {{1, 1}}}, Case{tent, 3, {{3, 1}}}, Case{tent, 2, {{2, 2}}},
                        Case{{{0, 0}, {2, 2}, {0, 4}}, 2, {}}, Case{{{2, 0}, {0, 2}, {2, 4}}, 0, {{0, 2}, {0, 2}}},
                        Case{{{0, 0}, {4, 4}}, 4, {{4, 4}}}, Case{{{0, 0}, {4, 4}, {8, 0}}, 4, {{4, 4}}},
                        Case{{{1, 5}, {1, 7}}, 1, {{1, 5}}}, Case{{{0, 0}}, 0, {}},
                        Case{{{0, 1e300 * 1e300}, {4, 1e300 * 1e300}}, 2, {{2, 1e300 * 1e300}}}}) {
    const std::vector<TQXGraphPt> atX = CrossingsAtX(c.points, c.c);
    ASSERT_EQ(atX.size(), c.expected.size()) << "c = " << c.c;
    for (size_t i = 0; i < atX.size(); ++i) {
      EXPECT_DOUBLE_EQ(atX[i].X, c.expected[i].X);
      EXPECT_DOUBLE_EQ(atX[i].Y, c.expected[i].Y);
    }
    // The same polyline mirrored meets y = c at the mirrored points.
    std::vector<TQXGraphPt> mirrored;
    // Swapping x and y turns each case into one for CrossingsAtY, so both functions are held to
    // the same rules for vertices.
    for (TQXGraphPt p : c.points) mirrored.push_back({p.Y, p.X});
    const std::vector<TQXGraphPt> atY = CrossingsAtY(mirrored, c.c);
    ASSERT_EQ(atY.size(), c.expected.size()) << "c = " << c.c;
    for (size_t i = 0; i < atY.size(); ++i) {
      EXPECT_DOUBLE_EQ(atY[i].X, c.expected[i].Y);
      EXPECT_DOUBLE_EQ(atY[i].Y, c.expected[i].X);
    }
  }
}

// Covers the curve's values, the labels and lines of its markers, a sigma of zero, and the way
// through XML and back.
TEST_F(DataPlotFixture, NormalCurveDensityMarkersAndLabels) {
  auto* normal = graph->AddPlot<TKRVXYPlotNormal>();
  normal->Mu.SetText("0");
  normal->SD.SetText("1");
  TQXGraphPt pt;
  ASSERT_TRUE(normal->EvaluateAt(0, pt));
  // The density at the mean is 1 divided by the root of 2 pi, about 0.3989. One sigma away it is
  // multiplied by the root of 1/e, which gives about 0.2420.
  EXPECT_DOUBLE_EQ(pt.Y, 0.3989422804014327);
  ASSERT_TRUE(normal->EvaluateAt(1, pt));
  EXPECT_DOUBLE_EQ(pt.Y, 0.24197072451914337);
  EXPECT_EQ(normal->GetDescription(), "Normal Curve - mu=0 sd=1");

  // The loop needs the seven markers from SigNeg3 to Sig3 to stay consecutive in the enum, with mu
  // in the middle. The expected positions i - 3 below rest on the same order.
  for (int i = TKRVXYPlotNormal::SigNeg3; i <= TKRVXYPlotNormal::Sig3; ++i) normal->Markers[i].LabelTick = true;
  normal->Markers[TKRVXYPlotNormal::MuMarker].IncludeMu = true;
  normal->Markers[TKRVXYPlotNormal::Sig1].ShowLine = true;
  normal->Markers[TKRVXYPlotNormal::Sig1].LineColor = rtl::clRed;
  normal->Markers[TKRVXYPlotNormal::X1Marker].LabelTick = true;
  normal->Markers[TKRVXYPlotNormal::X1Marker].Offset = 4;
  normal->X1Value.SetText("1.5");
  normal->Visible = false;  // marker lines and labels show all the same
  TQXXYGraph control;
  normal->AddToGraph(control);
  // Seven markers around the mean and x1 make eight labels. The ninth marker, x2, has no label
  // switched on and adds none.
  ASSERT_EQ(control.GetLabelCount(), 8);
  const char* texts[] = {"-3&sigma;", "-2&sigma;", "-&sigma;", "&mu;&mu;", "+&sigma;", "+2&sigma;", "+3&sigma;", "1.5"};
  for (int i = 0; i < 8; ++i) {
    TQXGraphLabel* label = LabelAt(control, i);
    EXPECT_EQ(label->Text(), texts[i]);
    EXPECT_EQ(label->LocationX(), i < 7 ? i - 3 : 1.5);
    EXPECT_EQ(label->LocationUnits(), XAxis);
    EXPECT_TRUE(label->Formula());
    // The default margin is 2, and the offset of 4 given to x1 raises it to 6.
    EXPECT_EQ(label->LabelMargin(), i < 7 ? 2 : 6);
  }
  // The sigma line, the base line and the (hidden) curve.
  ASSERT_EQ(control.GetPlotCount(), 3);
  auto* line = static_cast<TQXGraphScatter*>(control.GetPlot(0));
  EXPECT_TRUE(line->Visible() && line->UseThinLine() && line->StoreData());
  EXPECT_EQ(line->Color(), rtl::clRed);
  // The marker line's first stored point is at the height of the curve, here the density one sigma
  // from the mean.
  ASSERT_TRUE(line->GetDataPoint(0, pt));
  EXPECT_DOUBLE_EQ(pt.Y, 0.24197072451914337);
  EXPECT_FALSE(control.GetPlot(1)->Visible());
  EXPECT_FALSE(control.GetPlot(2)->Visible());
  EXPECT_TRUE(control.GetPlot(2)->Hint().isEmpty());

  // Sigma 0: no curve; the line of the first sigma marker fails and the sigma markers
  // go, the x1 label stays.
  normal->SD.SetText("0");
  EXPECT_FALSE(normal->EvaluateAt(0, pt));
  normal->Markers[TKRVXYPlotNormal::SigNeg3].ShowLine = true;
  TQXXYGraph zero;
  normal->AddToGraph(zero);
  // The place of the x1 label comes from its own value 1.5 and not from sigma, so it survives when
  // the sigma markers have none.
  ASSERT_EQ(zero.GetLabelCount(), 1);
  EXPECT_EQ(LabelAt(zero, 0)->Text(), "1.5");

  // All nine markers are written, and read back in any case.
  const QString xml = written();
  for (const char* name : {"signeg3marker", "signeg2marker", "signeg1marker", "mumarker", "sig1marker", "sig2marker",
                           "sig3marker", "x1marker", "x2marker"})
    EXPECT_TRUE(xml.contains(QStringLiteral("<%1 ").arg(name))) << name;
  EXPECT_TRUE(xml.contains(R"(<sig1marker linecolor="clRed" linestyle="Solid" showline="1" labeltick="1"/>)"))
      << xml.toStdString();
  TKRVProblem again;
  // Just the first sigma marker is renamed, as signeg1marker does not contain the text searched
  // for. Its settings must come back although the element is now in capitals.
  again.LoadFromBytes(QByteArray(xml.toUtf8()).replace("sig1marker", "SIG1MARKER"));
  auto* reread = dynamic_cast<TKRVXYPlotNormal*>(dynamic_cast<TKRVXYGraph*>(again.FindObject("G1"))->GetPlot(0));
  ASSERT_TRUE(reread);
  EXPECT_TRUE(reread->Markers[TKRVXYPlotNormal::Sig1].ShowLine);
  EXPECT_EQ(reread->Markers[TKRVXYPlotNormal::X1Marker].Offset, 4);
  EXPECT_EQ(reread->X1Value.Text(), "1.5");

  // Both label formats join the exercise's list of formats.
  normal->X2Format = "0.000";
  QStringList formats;
  problem.ListFormats(formats);
  EXPECT_TRUE(formats.contains("0.000"));
}

// With dataSet the array holds raw values to be counted into the classes; without it the elements
// are the frequencies themselves. The expected frequencies follow the order in which the classes
// are listed.
struct HistogramCase {
  std::vector<std::pair<const char*, const char*>> classes;
  const char* array;
  bool dataSet, relative;
  std::vector<double> frequencies;
};

TEST_F(DataPlotFixture, HistogramsCountTheirArray) {
  // D holds 0, 10, 20 and 25. A class takes its lower bound but not its upper one, except that the
  // class listed last takes both. So 0-10 counts 1 and 10-20 counts 2, and with the order reversed
  // the 10 falls into both classes. Relative frequencies are divided by all four values, also
  // those outside the classes: 1/4 and 2/4. Swapped bounds are put in order. With F, a class
  // beyond the array gets 0, and a blank class gets 0 but still uses up its element.
  for (const HistogramCase& c :
       {HistogramCase{{{"0", "10"}, {"10", "20"}}, "D", true, false, {1, 2}},
        HistogramCase{{{"10", "20"}, {"0", "10"}}, "D", true, false, {1, 2}},
        HistogramCase{{{"0", "10"}, {"10", "20"}}, "D", true, true, {0.25, 0.5}},
        HistogramCase{{{"10", "0"}, {"30", "30"}}, "D", true, true, {0.25, 0}},
        HistogramCase{{{"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "4"}}, "F", false, false, {4, 5, 6, 0}},
        HistogramCase{{{"0", "1"}, {"", ""}, {"2", "3"}}, "F", false, false, {4, 0, 6}}}) {
    auto* histogram = graph->AddPlot<TKRVXYPlotHistogram>();
    for (auto [x, y] : c.classes) {
      TKRVXyPlotHistogramPoint& item = histogram->AddClass(-1);
      item.X.SetText(x);
      item.Y.SetText(y);
    }
    histogram->DataArray = c.array;
    histogram->DataSet = c.dataSet;
    histogram->Relative = c.relative;
    TQXXYGraph control;
    histogram->AddToGraph(control);
    auto* part = static_cast<TQXPlotHistogramKRV*>(control.GetPlot(0));
    // Count fills the frequencies and reports whether that worked, so it has to run before they
    // are read.
    ASSERT_TRUE(part->Count());
    EXPECT_EQ(part->Frequencies, c.frequencies) << c.classes[0].first;
  }
  // This is the second case, with the classes 10-20 and 0-10, so class 1 has its midpoint at 5 and
  // class 0 at 15.
  auto* reversed = static_cast<TKRVXYPlotHistogram*>(graph->GetPlot(1));
  EXPECT_EQ(reversed->GetClass(1).Midpoint(), 5);
  // Ticks at the midpoints of the labelled classes of visible histograms.
  reversed->GetClass(0).DataLabel = "k=~k";
  static_cast<TKRVXYPlotHistogram*>(graph->GetPlot(0))->GetClass(0).DataLabel = "hidden";
  // The first histogram has a label as well, but it is hidden, so its class must not add a second
  // tick.
  graph->GetPlot(0)->Visible = false;
  TQXGraphTickList ticks;
  AddHistogramTicks(*graph, ticks);
  ASSERT_EQ(ticks.Count(), 1);
  EXPECT_EQ(ticks[0].Value, 15);
  EXPECT_EQ(ticks[0].LabelText, "k=2");
  EXPECT_EQ(ticks[0].MarkKind, 2);
  EXPECT_EQ(ticks[0].LabelAlign, 2);
  EXPECT_TRUE(ticks[0].NoGrid);
  EXPECT_EQ(reversed->GetDescription(), "Histogram: D");
  EXPECT_EQ(graph->AddPlot<TKRVXYPlotHistogram>()->GetDescription(), "Histogram: <data array not defined>");
}

// The named array is a plain variable here, so counting fails, but the histogram is still read,
// drawn without raising and saved.
TEST_F(DataPlotFixture, HistogramsReadLenientlyAndSkipWhatIsNoArray) {
  problem.LoadFromBytes(
      R"(<krv><objects><var name="v" type="int"><constraint><incl><expr>2</expr></incl></constraint></var>)"
      R"(<xygraph name="G1"><xaxis/><yaxis/>)"
      R"(<plot type="histogram" dataarray="v"><Data><pt x="9"/></Data><data><pt x="0" y="1" fillcolor="nonsense"/>)"
      R"(<pt x="1" y="2" linecolor="clRed" datalabel="B"/></data></plot></xygraph></objects></krv>)");
  graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G1"));
  ASSERT_EQ(graph->PlotCount(), 1);
  auto* histogram = dynamic_cast<TKRVXYPlotHistogram*>(graph->GetPlot(0));
  ASSERT_TRUE(histogram);
  EXPECT_FALSE(histogram->DataSet || histogram->ShowHistogram);
  // Two data elements are given, and just the classes of the second are kept; the class at 9 from
  // the first is gone.
  ASSERT_EQ(histogram->ClassCount(), 2);
  // An unreadable colour falls back to the default, as a missing one does. Saving then writes the
  // defaults out, as the teal in the last check shows.
  EXPECT_EQ(histogram->GetClass(0).FillColor, rtl::clTeal);
  EXPECT_EQ(histogram->GetClass(0).LineColor, rtl::clBlack);
  EXPECT_EQ(histogram->GetClass(1).LineColor, rtl::clRed);
  TQXXYGraph control;
  control.resize(200, 200);
  histogram->AddToGraph(control);
  EXPECT_FALSE(static_cast<TQXPlotHistogramKRV*>(control.GetPlot(0))->Count());
  control.Render();  // draws the rest without raising
  EXPECT_TRUE(QString::fromUtf8(problem.SaveToBytes())
                  .contains(R"(<pt x="1" y="2" fillcolor="clTeal" linecolor="clRed" datalabel="B"/>)"));
}

// Checks single pixels of the bars and then the recorded drawing calls of the polygon. The counts
// are 1 for 0-10 and 2 for 10-20, with a blank class between them that must leave no trace.
TEST_F(DataPlotFixture, HistogramBarsFillTheirFramesAndThePolygonJoinsTheMidpoints) {
  auto* histogram = graph->AddPlot<TKRVXYPlotHistogram>();
  for (auto [x, y] : {std::pair{"0", "10"}, std::pair{"", ""}, std::pair{"10", "20"}}) {
    TKRVXyPlotHistogramPoint& item = histogram->AddClass(-1);
    item.X.SetText(x);
    item.Y.SetText(y);
  }
  histogram->GetClass(2).FillColor = rtl::clNone;
  histogram->DataArray = "D";
  histogram->ShowPolygon = true;
  TQXXYGraph control;
  control.resize(300, 300);
  // The X axis spans 30 units and the Y axis 4, so the two need scales of their own.
  control.SetIsotropic(false);
  control.AxisX().SetRange(-5, 25);
  control.AxisY().SetRange(-1, 3);
  histogram->AddToGraph(control);
  const QImage picture = control.Render();
  auto* part = static_cast<TQXPlotHistogramKRV*>(control.GetPlot(0));
  const int x1 = part->XToPixel(0), x2 = part->XToPixel(10), x3 = part->XToPixel(20);
  const int y0 = part->YToPixel(0), y1 = part->YToPixel(1), y2 = part->YToPixel(2);
  // Masks out the alpha byte, so colours can be compared as plain RGB numbers.
  auto rgb = [&](int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; };
  // Inside the frame the first bar is its teal; the frame is black, the right and
  // bottom edges exclusive.
  for (int y = y1 + 1; y < y0 - 1; y += 3)
    for (int x = x1 + 1; x < x2 - 1; x += 3)
      if (std::abs(y - y1) > 2) {
        // Rows within two pixels of the bar's top are skipped, because the polygon starts at the
        // middle of that edge and its stroke reaches into the bar.
        ASSERT_EQ(rgb(x, y), 0x008080u) << x << "," << y;
      }
  EXPECT_EQ(rgb(x1, (y1 + y0) / 2), 0u);
  EXPECT_EQ(rgb(x2 - 1, (y1 + y0) / 2 + 5), 0u);
  EXPECT_EQ(rgb((x1 + x2) / 2 + 5, y1), 0u);
  EXPECT_EQ(rgb((x1 + x2) / 2 + 5, y0 - 1), 0u);
  // The second bar without fill: only its frame.
  EXPECT_EQ(rgb(x2 + 5, y2), 0u);
  EXPECT_NE(rgb(x2 + 5, (y2 + y0) / 2 + 5), 0x008080u);
  EXPECT_EQ(rgb(x3 - 1, (y2 + y0) / 2 + 5), 0u);

  // The polygon: the integer means of the bounds' fixed pixels, the empty class skipped.
  std::vector<RasterCall> calls;
  // A second drawing goes to a bitmap that records its calls, which gives the exact fixed-point
  // vertices that pixels could not show. The recorder is taken off again before the list is read.
  Bitmap32 bitmap(300, 300);
  bitmap.SetRecorder(&calls);
  part->Draw(bitmap, false, 0xFFFFFFFF);
  bitmap.SetRecorder(nullptr);
  std::vector<FixedPoint> vertices;
  // Rectangle fills are the bars; the first piece of any other call is taken as the polygon's
  // course.
  for (const RasterCall& call : calls)
    if (call.kind != RasterCall::FillRect)
      for (const FixedPoints& piece : call.points)
        if (vertices.empty()) vertices = piece;
  ASSERT_GE(vertices.size(), 2u);
  EXPECT_EQ(vertices[0].X, (part->XToFixed(0) + part->XToFixed(10)) / 2);
  EXPECT_EQ(vertices[0].Y, part->YToFixed(1));
  // The second vertex belongs to the third class, at the middle of 10-20 and height 2. The blank
  // class would otherwise have put a vertex in between.
  EXPECT_EQ(vertices[1].X, (part->XToFixed(10) + part->XToFixed(20)) / 2);
  EXPECT_EQ(vertices[1].Y, part->YToFixed(2));

  // Saving a picture does not create its directory, so that is done first.
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/histogram.png")));
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// The example's plots drawn on a control as the graph's set-up adds them, and its
// histogram counted from the array.
TEST(DataPlotsExample, DrawsEveryKindAndSavesTwiceToTheSameBytes) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/data_plots.krvex"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TKRVProblem problem;
  problem.LoadFromBytes(file.readAll());
  auto* graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("X1"));
  ASSERT_TRUE(graph);
  ASSERT_EQ(graph->PlotCount(), 4);
  const QByteArray saved = problem.SaveToBytes();
  TKRVProblem again;
  again.LoadFromBytes(saved);
  // The second save is compared with the first, not with the example itself, so the file may be
  // written differently by hand as long as saving has settled after one round.
  EXPECT_EQ(again.SaveToBytes(), saved);

  TQXXYGraph control;
  control.resize(400, 330);
  control.SetIsotropic(false);
  control.AxisX().SetRange(-4, 4);
  control.AxisY().SetRange(-0.1, 0.5);
  control.AxisY().SetTickSpacing(0.1);
  // The plots are added in the graph's order, and the histogram is the first of them, which is why
  // it is found at index 0 of the control.
  for (int i = 0; i < graph->PlotCount(); ++i) graph->GetPlot(i)->AddToGraph(control);
  const QImage picture = control.Render();
  auto* histogram = static_cast<TQXPlotHistogramKRV*>(control.GetPlot(0));
  ASSERT_TRUE(histogram->Count());
  // The relative frequencies of the six classes add up to 1, so no value of the array falls
  // outside the classes.
  EXPECT_EQ(histogram->Frequencies, (std::vector<double>{0.05, 0.1, 0.25, 0.35, 0.15, 0.1}));
  const TQXGraphPt crossing = graph->GetPlotIntersection("P1", "P2");
  // The expected x is 0.075 divided by about 0.1167, roughly 0.643.
  EXPECT_NEAR(crossing.X, 0.075 / (0.05 + 0.1 / 1.5), 1e-9);
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/data_plots.png")));
}

}  // namespace
}  // namespace krv
