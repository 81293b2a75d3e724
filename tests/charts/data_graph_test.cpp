/*
 * Checks how the data graph of an xygraph element is read, written and turned into scatter parts
 * and axis settings on a graph control. The fixture loads one exercise; a test then selects series
 * or scatter indexes on the data graph, and Plot stores the mode and runs SetupControl. The
 * results are read back from the control's parts and axes. Problem, graph and control last for a
 * whole test, so a second Plot works on the control the first one left behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "charts/data_graph.h"
#include "charts/xy_graph.h"
#include "chart_test_support.h"
#include "document/problem.h"
#include "expr/array.h"
#include "graph/graph_axis.h"
#include "graph/graph_scatter.h"
#include "graph/xy_graph_control.h"

namespace krv {
namespace {

using test::Compact;

// The arrays differ on purpose in length and content: Year runs from 2000 to 2009, Sales has seven
// values from 1 to 7, Cost falls from 5 to -4, and Odd mixes numbers with a text and a division by
// zero. Many expected numbers below follow from these, so a change here moves them.
struct DataGraphFixture : ::testing::Test {
  TKRVProblem problem;
  TKRVXYGraph* graph = nullptr;
  // Declared after the problem and so destroyed before it, while the graph that set it up still
  // exists.
  TKRVXYGraphControl control;

  DataGraphFixture() {
    // The raw strings need the ~ delimiter because text such as FillArray(10,2000,1)" contains a
    // bracket followed by a quote, which would end a plain raw string.
    problem.LoadFromBytes(
        R"~(<krv><objects>)~"
        R"~(<var name="t" type="text"><constraint><incl><expr>"ab"</expr></incl></constraint></var>)~"
        R"~(<array name="Year" comments="Year"><data expr="FillArray(10,2000,1)"/></array>)~"
        R"~(<array name="Sales" comments="Sales"><data expr="FillArray(7,1,1)"/></array>)~"
        R"~(<array name="Cost" comments="Cost"><data expr="FillArray(10,5,-1)"/></array>)~"
        R"~(<array name="Odd" comments="Odd"><data expr="1"/><data expr="~t"/><data expr="1/0"/><data expr="4"/></array>)~"
        R"~(<xygraph name="G"><xaxis min="-10" max="10"/><yaxis min="-10" max="10"/>)~"
        R"~(<datagraph numbersets="2"><xseries arrayname="Year" min="2000" max="2010" inc="0" format="#"/>)~"
        R"~(<YSeries arrayname="Sales" min="0" max="10" inc="2" format="#.#"/>)~"
        R"~(<YSeries arrayname="Cost" min="-5" max="8" inc="1" format="#"/>)~"
        R"~(<YSeries arrayname="Odd" min="0" max="5" inc="1"/></datagraph></xygraph>)~"
        R"~(</objects></krv>)~");
    // Null if G is missing or of another type. The tests use the pointer unchecked, so the
    // exercise must keep an xygraph of this name.
    graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G"));
  }
  TKRVDataGraph& data() { return graph->GetDataGraph(); }
  // Keeps the control's plot order and skips plots of other kinds, so index 0 is the first scatter
  // part.
  std::vector<TQXGraphScatter*> Scatters() {
    std::vector<TQXGraphScatter*> parts;
    for (int i = 0; i < control.GetPlotCount(); ++i)
      if (auto* s = dynamic_cast<TQXGraphScatter*>(control.GetPlot(i))) parts.push_back(s);
    return parts;
  }
  // The mode has to be stored before SetupControl, which reads it to decide what to draw.
  void Plot(int mode) {
    data().Mode = mode;
    graph->SetupControl(control, true);
  }
};

// The exercise spells the element xseries and the written text has XSeries, so this also checks
// that the lower-case form is read.
TEST_F(DataGraphFixture, ReadsAndWritesItsSeries) {
  ASSERT_TRUE(graph->HasDataGraph());
  EXPECT_EQ(data().NumberSets, 2);
  EXPECT_EQ(data().XSeries.ArrayName, "Year");
  ASSERT_EQ(data().YSeriesCount(), 3);
  EXPECT_EQ(data().GetYSeries(1).Min, -5);
  EXPECT_EQ(data().GetYSeries(0).Format, "#.#");
  const QString written = test::WrittenElement(*graph);
  EXPECT_TRUE(written.contains(
      "<datagraph numbersets=\"2\"><XSeries arrayname=\"Year\" min=\"2000\" max=\"2010\" inc=\"0\" format=\"#\"/>"
      "<YSeries arrayname=\"Sales\" min=\"0\" max=\"10\" inc=\"2\" format=\"#.#\"/>"
      "<YSeries arrayname=\"Cost\" min=\"-5\" max=\"8\" inc=\"1\" format=\"#\"/>"
      "<YSeries arrayname=\"Odd\" min=\"0\" max=\"5\" inc=\"1\"/></datagraph></xygraph>"))
      << written.toStdString();

  // Five sets is the default and is not written; an empty data graph writes nothing.
  data().NumberSets = 5;
  // The limits so far are whole numbers; this one checks that a fraction is written unrounded.
  data().GetYSeries(0).Min = 0.25;
  EXPECT_TRUE(test::WrittenElement(*graph).contains("<datagraph><XSeries"));
  EXPECT_TRUE(test::WrittenElement(*graph).contains("min=\"0.25\""));
  TKRVXYGraph empty;
  // A name made only of blanks counts as no array, so the graph still has no data graph to write.
  empty.GetDataGraph().XSeries.ArrayName = "  ";
  EXPECT_FALSE(empty.HasDataGraph());
  EXPECT_FALSE(test::WrittenElement(empty).contains("datagraph"));
  // Three series have indexes 0 to 2, so 3 is the first that must throw.
  EXPECT_THROW(data().GetYSeries(3), KrvError);

  QStringList formats;
  graph->AddFormats(formats);
  EXPECT_TRUE(formats.contains("#.#"));
  EXPECT_TRUE(formats.contains("#"));
}

TEST_F(DataGraphFixture, NothingIsDrawnUntilAModeIsChosen) {
  // Called directly instead of through Plot, so that the mode keeps its initial value.
  graph->SetupControl(control, true);
  EXPECT_TRUE(Scatters().empty());
  EXPECT_TRUE(control.OnGraphClick);  // a click opens the Data Grapher
}

TEST_F(DataGraphFixture, MultipleTimeSeriesShareOneYAxisThatCoversThemAll) {
  // The second argument is the axis: 0 for the Y axis, 1 for the alternate one.
  data().SelectYSeries(0, 0);
  data().SelectYSeries(1, 0);
  Plot(TKRVDataGraph::ModeMultipleTimeSeries);
  const std::vector<TQXGraphScatter*> parts = Scatters();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->Color(), rtl::clBlue);
  EXPECT_EQ(parts[1]->Color(), rtl::clRed);
  EXPECT_EQ(parts[0]->Symbols(), grNone);
  EXPECT_TRUE(parts[0]->DrawLines());
  EXPECT_EQ(parts[1]->Hint(), "Cost");
  const TQXGraphAxis& y = control.AxisY();
  // The shared range is the union of both series: the lower of 0 and -5, and the higher of 10 and
  // 8. Neither series' inc, 2 or 1, is used for the spacing.
  EXPECT_EQ(y.Minimum(), -5);
  EXPECT_EQ(y.Maximum(), 10);
  EXPECT_EQ(y.TickSpacing(), 0);
  EXPECT_EQ(y.LabelSpacing(), -1);
  EXPECT_EQ(y.ValueFormat(), "");  // the two formats differ
  const TQXGraphAxis& x = control.AxisX();
  EXPECT_EQ(x.Minimum(), 2000);
  EXPECT_EQ(x.Maximum(), 2010);
  EXPECT_EQ(x.Title(), "Year");
  EXPECT_EQ(x.LabelSpacing(), -1);  // inc 0: only the ends

  // Ten years against seven sales: seven points.
  int first = -1, count = -1;
  // Both variables start at -1, so a call that left them untouched would fail the checks.
  parts[0]->GetDataRange(first, count);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(count, 7);
  TQXGraphPt p;
  // Index 6 is the last point: year 2000 + 6 and sales 1 + 6.
  ASSERT_TRUE(parts[0]->GetDataPoint(6, p));
  EXPECT_EQ(p.X, 2006);
  EXPECT_EQ(p.Y, 7);
}

TEST_F(DataGraphFixture, SeriesColoursRepeatAfterFive) {
  // Three more series make six, one beyond the five colours, so the last is blue again. Odd gets
  // its part and colour too, although two of its elements cannot be plotted.
  for (int i = 0; i < 3; ++i) data().AddYSeries(-1).ArrayName = "Sales";
  for (int i = 0; i < data().YSeriesCount(); ++i) data().SelectYSeries(i, 0);
  Plot(TKRVDataGraph::ModeMultipleTimeSeries);
  std::vector<rtl::Color> colours;
  for (TQXGraphScatter* part : Scatters()) colours.push_back(part->Color());
  EXPECT_EQ(colours, (std::vector<rtl::Color>{rtl::clBlue, rtl::clRed, rtl::RGB(0, 128, 0), rtl::RGB(255, 0, 255),
                                              rtl::RGB(0, 128, 128), rtl::clBlue}));
}

TEST_F(DataGraphFixture, TwoTimeSeriesTakeAnAxisEach) {
  data().SelectYSeries(0, 0);
  data().SelectYSeries(1, 1);
  Plot(TKRVDataGraph::ModeTimeSeries);
  const std::vector<TQXGraphScatter*> parts = Scatters();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_FALSE(parts[0]->UseAltYAxis());
  EXPECT_TRUE(parts[1]->UseAltYAxis());
  // Each axis takes title, colour and limits from its own series instead of a merged range; the
  // alternate one has Cost's -5 to 8 and its inc of 1.
  const TQXGraphAxis& y = control.AxisY();
  const TQXGraphAxis& alt = control.AltYAxis();
  EXPECT_TRUE(y.Visible());
  EXPECT_TRUE(alt.Visible());
  EXPECT_EQ(alt.Location(), aoMaximum);
  EXPECT_EQ(y.Title(), "Sales");
  EXPECT_EQ(y.Color(), rtl::clBlue);
  EXPECT_EQ(alt.Title(), "Cost");
  EXPECT_EQ(alt.Color(), rtl::clRed);
  EXPECT_EQ(alt.Minimum(), -5);
  EXPECT_EQ(alt.Maximum(), 8);
  EXPECT_EQ(alt.LabelSpacing(), 1);

  // Only the second series: the Y axis shows anyway, the alternate one carries it.
  data().ClearSelection();
  data().SelectYSeries(1, 1);
  Plot(TKRVDataGraph::ModeTimeSeries);
  EXPECT_TRUE(control.AltYAxis().Visible());
  EXPECT_FALSE(control.AxisY().Visible());
  // The plot before this hid the Y axis, so this checks that a plot with no selection shows it
  // again on the same control.
  data().ClearSelection();
  Plot(TKRVDataGraph::ModeTimeSeries);
  EXPECT_TRUE(control.AxisY().Visible());
  EXPECT_EQ(control.AxisX().Maximum(), 2010);  // the X axis is set without a series too
}

TEST_F(DataGraphFixture, AScatterDiagramPlotsOneSeriesAgainstAnother) {
  // Both numbers index the Y series list: 1 is Cost and 2 is Odd. Year plays no part in this mode.
  data().ScatterX = 1;
  data().ScatterY = 2;
  Plot(TKRVDataGraph::ModeScatter);
  std::vector<TQXGraphScatter*> parts = Scatters();
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0]->Symbols(), grCircle);
  EXPECT_EQ(parts[0]->SymbolSize(), 3);
  EXPECT_TRUE(parts[0]->FillSymbols());
  EXPECT_EQ(parts[0]->SymbolColor(), rtl::clBlue);
  EXPECT_FALSE(parts[0]->DrawLines());
  EXPECT_EQ(control.AxisX().Title(), "Cost");
  EXPECT_EQ(control.AxisY().Title(), "Odd");
  // Elements that are no number, or not finite, are missing points.
  int first = 0, count = 0;
  // Odd has four elements and Cost ten, so the shorter array sets the count. Missing points are
  // still counted and keep their index, so the point after a gap still pairs the same element of
  // both arrays.
  parts[0]->GetDataRange(first, count);
  EXPECT_EQ(count, 4);
  TQXGraphPt p;
  EXPECT_TRUE(parts[0]->GetDataPoint(0, p));
  EXPECT_FALSE(parts[0]->GetDataPoint(1, p));
  EXPECT_FALSE(parts[0]->GetDataPoint(2, p));
  EXPECT_TRUE(parts[0]->GetDataPoint(3, p));
  EXPECT_EQ(p.X, dynamic_cast<TKRVArray*>(problem.FindObject("Cost"))->GetItem(3).toDouble());
  EXPECT_EQ(p.Y, 4);

  // Emptying the graph (as Assign does) leaves the parts on screen able to paint.
  graph->Clear();
  // SetupControl is not run after Clear, so the control still holds the scatter part built from
  // the series just removed.
  control.RebuildPicture();
  EXPECT_FALSE(graph->HasDataGraph());
  // Two series come back, at indexes 0 and 1, so the 7 below lies past the end. GetYSeries throws
  // for such an index, but plotting must not.
  graph->ReadXML(xml::Document::parse("<xygraph><datagraph><YSeries arrayname=\"Cost\"/>"
                                      "<YSeries arrayname=\"Odd\"/></datagraph></xygraph>")
                     .documentElement());

  // An index outside the list is a missing array: nothing is drawn, nothing raises.
  data().ScatterY = 7;
  Plot(TKRVDataGraph::ModeScatter);
  EXPECT_TRUE(Scatters().empty());
}

}  // namespace
}  // namespace krv
