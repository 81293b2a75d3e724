#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "charts/xy_graph.h"
#include "graph/edit_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/xml/document.h"
#include "chart_test_support.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

using test::Compact;

// A graph read from its element in an empty exercise.
struct GraphFixture : ::testing::Test {
  TKRVProblem problem;
  TKRVXYGraph& read(const QString& xml) {
    auto* graph = static_cast<TKRVXYGraph*>(problem.NewXYGraph());
    QByteArray bytes = xml.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    graph->LoadFromStream(buffer);
    return *graph;
  }
  static QString write(TKRVNamedObject& object) { return test::WrittenElement(object); }
};

TEST_F(GraphFixture, ANewGraphIsWrittenWithItsNewValues) {
  auto* graph = static_cast<TKRVXYGraph*>(problem.NewXYGraph());
  EXPECT_EQ(graph->Name(), "X1");
  EXPECT_TRUE(Compact(QString::fromUtf8(problem.SaveToBytes()))
                  .contains("<xygraph name=\"X1\" grid=\"1\" title=\"\" xminarrow=\"0\""));
  EXPECT_EQ(write(*graph).toStdString(),
            "<xygraph grid=\"1\" title=\"\" xminarrow=\"0\" xmaxarrow=\"1\" yminarrow=\"0\" "
            "ymaxarrow=\"1\"><xaxis labelspacing=\"2\" title=\"x\" min=\"-10\" max=\"10\" tickspacing=\"1\"/>"
            "<yaxis labelspacing=\"2\" labelspacingenlarged=\"2\" title=\"y\" min=\"-10\" max=\"10\" "
            "tickspacing=\"1\"/></xygraph>");
  graph->YAxis.EnlargedTicks = true;
  graph->YAxis.LabelSpacingEnlarged = 3;
  graph->YAxis.TickSpacingEnlarged.SetText("0.5");
  EXPECT_TRUE(write(*graph).contains("<yaxis labelspacing=\"2\" labelspacingenlarged=\"3\" title=\"y\" min=\"-10\" "
                                     "max=\"10\" tickspacing=\"1\" enlargedticks=\"1\" tickspacingenlarged=\"0.5\"/>"));
}

TEST_F(GraphFixture, TheYAxisReadsBackTheEnlargedLabelSpacingItWrote) {
  struct Case {
    const char* axes;
    int spacing;
    const char* written;  // the Y axis' attribute as written, empty for none
  };
  for (const Case& c : {Case{R"(<yaxis labelspacingenlarged="4"/>)", 4, R"( labelspacingenlarged="4")"},
                        Case{"<yaxis/>", -1, ""},
                        Case{R"(<yaxis enlargedticks="1" labelspacingenlarged="4"/><yaxis/>)", -1, ""},
                        Case{R"(<yaxis enlargedticks="1"/><yaxis labelspacingenlarged="3"/>)", 3,
                             R"( labelspacingenlarged="3")"}}) {
    TKRVXYGraph& graph = read(QStringLiteral("<xygraph><xaxis/>%1</xygraph>").arg(c.axes));
    EXPECT_EQ(graph.YAxis.LabelSpacingEnlarged, c.spacing) << c.axes;
    const QString written = write(graph);
    EXPECT_TRUE(written.contains(QStringLiteral("<yaxis%1 title=").arg(c.written))) << written.toStdString();
    EXPECT_EQ(write(read(written)).toStdString(), written.toStdString()) << c.axes;
    // Edit Graph works on a copy made through the element and writes it back the same way.
    auto* copy = static_cast<TKRVXYGraph*>(problem.NewXYGraph());
    copy->Assign(graph);
    graph.Assign(*copy);
    EXPECT_EQ(graph.YAxis.LabelSpacingEnlarged, c.spacing) << c.axes;
  }
}

TEST_F(GraphFixture, MissingAttributesReadAsTheElementsDefaults) {
  TKRVXYGraph& graph = read("<xygraph><xaxis/><yaxis/></xygraph>");
  EXPECT_FALSE(graph.ShowGrid);
  EXPECT_EQ(graph.XAxis.LabelSpacing, -1);
  EXPECT_EQ(graph.XAxis.Format, "#.--");
  EXPECT_EQ(graph.XAxis.Min.Text(), "");
  EXPECT_EQ(graph.XAxis.Min.Evaluate().toDouble(), 0);
  EXPECT_TRUE(graph.TitleAtBottom);

  struct Case {
    const char* attributes;
    int zoom;
    bool titleAtBottom;
  };
  for (const Case& c : {Case{"zoombtn=\"south-west\" titlepos=\"TOP\"", 4, false},
                        Case{"zoombtn=\"up\" titlepos=\"above\"", 1, true}}) {
    TKRVXYGraph& g = read(QStringLiteral("<xygraph %1><xaxis/><yaxis/></xygraph>").arg(c.attributes));
    EXPECT_EQ(g.ZoomButton, c.zoom) << c.attributes;
    EXPECT_EQ(g.TitleAtBottom, c.titleAtBottom) << c.attributes;
  }
}

TEST_F(GraphFixture, TicksUnknownChildrenAndKeptSettingsRoundTrip) {
  TKRVXYGraph& graph = read(
      "<xygraph><xaxis/><yaxis/><bogus/>"
      "<plot type=\"spline\" fx=\"x\"/>"
      "<plot label=\"D1\" type=\"data\" linecolor=\"clRed\"><data><pt x=\"1\" y=\"~a\"/></data>"
      "<Interaction xaxis=\"1\"/></plot>"
      "<plot type=\"function\" fx=\"x^2\"/>"
      "<datagraph><XSeries arrayname=\"A\"/></datagraph>"
      "<xtick/><drawobjects><object type=\"point\" x=\"1\"/></drawobjects></xygraph>");
  ASSERT_EQ(graph.XTickCount(), 1);
  EXPECT_EQ(graph.GetXTick(0)->Kind, 0);
  EXPECT_EQ(graph.GetXTick(0)->Align, 2);
  ASSERT_EQ(graph.PlotCount(), 2);
  EXPECT_EQ(graph.GetPlot(0)->PlotKind(), XYGraphPlotLink::Kind::Data);
  const QString written = write(graph);
  // A child of a tag no reader knows is written back after the one it followed.
  EXPECT_TRUE(written.contains("tickspacing=\"\"/><bogus/><plot type=\"spline\"")) << written.toStdString();
  EXPECT_EQ(written.count("bogus"), 1);
  // A plot of a type no plot knows is written back as written, first as it was read first.
  EXPECT_TRUE(written.contains("<plot type=\"spline\" fx=\"x\"/><plot label=\"D1\"")) << written.toStdString();
  EXPECT_TRUE(written.contains("<plot label=\"D1\" linecolor=\"clRed\" linestyle=\"Solid\" type=\"data\">"
                               "<Interaction xaxis=\"1\"/><data><pt x=\"1\" y=\"~a\"/></data></plot>"
                               "<plot linecolor=\"clBlack\""))
      << written.toStdString();
  EXPECT_TRUE(written.contains("max=\"\"/><datagraph><XSeries arrayname=\"A\" min=\"0\" max=\"0\" inc=\"0\"/>"
                               "</datagraph><xtick/>"
                               "<drawobjects><object type=\"point\" color=\"$00E0703C\" x=\"1\"/></drawobjects></xygraph>"))
      << written.toStdString();
}

TEST_F(GraphFixture, DrawObjectsAreAnOwnedListWrittenBackFromIt) {
  TKRVXYGraph& graph = read(
      "<xygraph><xaxis/><yaxis/><drawobjects>"
      "<object type=\"LINE\" dashed=\"1\"><point x=\"0\" y=\"0\"/><point x=\"2\" y=\"~a\"/></object>"
      "<object type=\"hexagon\"><point x=\"1\" y=\"1\"/></object><note/>"
      "<object type=\"arrow2\"><point x=\"1\" y=\"1\"/><point x=\"3\" y=\"1\"/></object>"
      "</drawobjects></xygraph>");
  ASSERT_EQ(graph.DrawObjectCount(), 2);
  EXPECT_EQ(graph.GetDrawObject(0)->LineStyle, 1);
  EXPECT_EQ(graph.GetDrawObject(0)->GetPoint(1).YText, "~a");
  EXPECT_EQ(graph.GetDrawObject(1)->Color, rtl::RGB(255, 0, 0));  // an arrow's own colour
  // What is written is the list as it stands now, not the element as it was read.
  graph.GetDrawObject(1)->Label = "v";
  const QString written = write(graph);
  // An object of a type no kind knows is written back as written, after the one it followed.
  // So is a child of another tag.
  EXPECT_TRUE(written.contains("</object><object type=\"hexagon\"><point x=\"1\" y=\"1\"/></object><note/>"
                               "<object type=\"arrow2\""))
      << written.toStdString();
  EXPECT_EQ(written.count("note"), 1);
  EXPECT_TRUE(written.contains("<object type=\"arrow2\" label=\"v\" color=\"clRed\">")) << written.toStdString();
  TKRVXYGraph& copy = read(write(graph));
  EXPECT_EQ(copy.DrawObjectCount(), 2);
  // Clearing empties the list: nothing is written.
  graph.Clear();
  EXPECT_EQ(graph.DrawObjectCount(), 0);
  EXPECT_FALSE(write(graph).contains("drawobjects"));
}

TEST_F(GraphFixture, LabelsRegionsShapesAndTheirDescriptions) {
  auto* graph = static_cast<TKRVXYGraph*>(problem.NewXYGraph());
  TKRVXYLabel* label = graph->AddLabel();
  label->X.SetText("2");
  label->Y.SetText("~a");
  label->Text = "P";
  label->Symbol = 1;
  label->FillSymbol = true;
  TKRVXYGraph& region = read("<xygraph><xaxis/><yaxis/><region x=\"1\"/></xygraph>");
  ASSERT_EQ(region.RegionCount(), 1);
  EXPECT_EQ(region.GetRegion(0)->Y.Text(), "0");
  EXPECT_TRUE(write(region).contains("<region x=\"1\" y=\"0\" color=\"clRed\" xoff=\"0\" yoff=\"0\"/>"));
  EXPECT_EQ(region.GetRegion(0)->GetDescription(), "clRed at {1,0}");
  const QString written = write(*graph);
  EXPECT_TRUE(written.contains("<label x=\"2\" y=\"~a\" symbols=\"Circle\" fillsymbol=\"1\" text=\"P\"/>"))
      << written.toStdString();
  EXPECT_EQ(label->GetDescription(), "P at {2,~a}");

  TKRVXYShape* shape = graph->AddShape();
  for (int i = 0; i < 6; ++i) {
    TKRVXYPlotDataPoint& vertex = shape->AddVertex(-1);
    vertex.X.SetText(QString::number(i * 10));
    vertex.Y.SetText(i == 2 ? "" : "~b");
  }
  shape->AddVertex(-1);  // blank in both: not written
  EXPECT_TRUE(write(*graph).contains("<shape><data><pt x=\"0\" y=\"~b\"/><pt x=\"10\" y=\"~b\"/><pt x=\"20\" y=\"\"/>"
                                     "<pt x=\"30\" y=\"~b\"/><pt x=\"40\" y=\"~b\"/><pt x=\"50\" y=\"~b\"/></data>"
                                     "</shape>"));
  EXPECT_EQ(shape->GetDescription().toStdString(), "{0, ~b}, {10, ~b}, {20, }, {30, ~b}, {40, ~b}, {50, ~b}...");
}

TEST_F(GraphFixture, PlotsAreWrittenWithTheirKindsAttributes) {
  auto* graph = static_cast<TKRVXYGraph*>(problem.NewXYGraph());
  auto* f = graph->AddPlot<TKRVXYPlotFunc>();
  f->Fx.SetText("x^2");
  EXPECT_TRUE(write(*graph).contains(
      "<plot linecolor=\"clBlack\" linestyle=\"Solid\" type=\"function\" fx=\"x^2\" min=\"\" max=\"\"/>"));
  f->ShiftColor = rtl::clRed;
  EXPECT_TRUE(write(*graph).contains("linestyle=\"Solid\" shiftcolor=\"clRed\" type=\"function\""));
  auto* p = graph->AddPlot<TKRVXYPlotParam>();
  p->Xt.SetText("cos(t)");
  p->Yt.SetText("sin(t)");
  auto* l = graph->AddPlot<TKRVXYPlotLinear>();
  l->A.SetText("2");
  l->B.SetText("3");
  l->C.SetText("6");
  EXPECT_EQ(f->GetDescription(), "f(x)=x^2");
  EXPECT_EQ(p->GetDescription(), "x(t)=cos(t), y(t)=sin(t)");
  EXPECT_EQ(l->GetDescription(), "(2)x+(3)y=6");

  // An ownerless copy and back write the same bytes.
  const QString before = write(*graph);
  TKRVXYGraph copy;
  copy.Assign(*graph);
  graph->Assign(copy);
  EXPECT_EQ(write(*graph), before);
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// What a load and save writes, the next load and save writes again: an enlarged label
// spacing of the Y axis without enlarged ticks, and a plot link to a plot that is gone.
TEST(XYGraphFiles, SaveTwiceToTheSameBytes) {
  struct Case {
    const char* graph;
    const char* firstSave;  // what the first save holds
  };
  for (const Case& c :
       {Case{R"(<xygraph name="X1"><xaxis/><yaxis enlargedticks="1" labelspacingenlarged="4"/><yaxis/></xygraph>)",
             R"(<yaxis title="")"},
        Case{R"(<xygraph name="X1"><xaxis/><yaxis/><plot label="P" type="function" fx="x">)"
             R"(<Interaction xaxis="1" plotlinks="L"/></plot></xygraph>)",
             R"(<Interaction xaxis="1"/>)"}}) {
    QTemporaryDir dir;
    const QString file = dir.filePath("f.krvex"), first = dir.filePath("a.krvex"), second = dir.filePath("b.krvex");
    QFile source(file);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(QByteArray("<krv><objects>") + c.graph + "</objects></krv>");
    source.close();
    ASSERT_EQ(test::runKrvtool({"load", file, "--save", first}).exitCode, 0);
    ASSERT_EQ(test::runKrvtool({"load", first, "--save", second}).exitCode, 0);
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(a.readAll());
    EXPECT_TRUE(Compact(saved).contains(c.firstSave)) << saved.toStdString();
    EXPECT_EQ(saved.toStdString(), QString::fromUtf8(b.readAll()).toStdString());
  }
}

// The example exercise: read and saved, then read and saved again, gives the same bytes,
// and the graph's element keeps everything the example holds.
TEST(XYGraphExample, SavesTwiceToTheSameBytes) {
  QTemporaryDir dir;
  const QString first = dir.filePath("first.krvex"), second = dir.filePath("second.krvex");
  ASSERT_EQ(test::runKrvtool({"load", KRV_SOURCE_DIR "/examples/xygraph.krvex", "--save", first}).exitCode, 0);
  ASSERT_EQ(test::runKrvtool({"load", first, "--save", second}).exitCode, 0);
  QFile a(first), b(second), source(KRV_SOURCE_DIR "/examples/xygraph.krvex");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
  const QByteArray saved = a.readAll();
  EXPECT_EQ(saved, b.readAll());
  auto graphElement = [](QString text) {
    text = Compact(text.replace("&#960;", QStringLiteral("\u03C0")));
    const qsizetype start = text.indexOf("<xygraph"), end = text.indexOf("</xygraph>");
    return text.mid(start, end - start);
  };
  EXPECT_EQ(graphElement(QString::fromUtf8(saved)).toStdString(),
            graphElement(QString::fromUtf8(source.readAll())).toStdString());
}

}  // namespace
}  // namespace krv
