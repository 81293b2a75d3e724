/*
 * Exercises the drawing grapher through five routes: its XML element, its saved state, the text
 * form of a drawing, the polylines it samples from graph plots, and the exchange with a live graph
 * manager. Most tests load a small problem holding one fake graph and one grapher, act on the
 * grapher, then compare written text, which makes the text form the common yardstick. Where that
 * text cannot show a property, such as a colour or a label offset, the tests look at the objects
 * themselves. Each test builds its own problem, and only the kind registration is shared between
 * them.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "graph/drawn_objects_text.h"
#include "graph/edit_object_kinds.h"
#include "graph/graph_manager.h"
#include "graph/graph_objects.h"
#include "graph/graph_text_objects.h"
#include "platform/xml/document.h"
#include "edit_object_fixture.h"
#include "sd_grapher_support.h"
#include "support/error_of.h"

namespace krv {
namespace {

using test::GrapherNamed;
using test::GraphNamed;
using test::LoadGrapherProblem;
using test::WrittenObjects;

// Without range attributes the fake graph reads as -10 .. 10 on both axes, and the sampling and
// axis range checks count on that.
const QString kGraph = QStringLiteral("<xygraph name=\"G1\"/>");

// The two-argument arg() fills both places in one pass, so a percent sign inside the attributes is
// not taken for a place to fill. The graph element stands before the grapher that refers to it.
QString Grapher(const QString& attributes, const QString& inside = {}) {
  return kGraph + QStringLiteral("<sdgrapher name=\"SDG1\" graph=\"G1\" %1>%2</sdgrapher>").arg(attributes, inside);
}

// The written "sdgrapher" element.
QString WrittenGrapher(TKRVProblem& problem) {
  const QString objects = WrittenObjects(problem);
  // The grapher is the last object in these problems, so cutting from its start tag to the end
  // leaves its element alone.
  return objects.mid(objects.indexOf(QLatin1String("<sdgrapher")));
}

// Each case reads one set of attributes and expects the normal form back. Values equal to what
// reading would assume are left out: ignoreduplicates="true" vanishes while "false" is written as
// "0". Numbers keep six significant digits (0.1234567 becomes 0.123457), a snap step as small as
// 1e-13 is dropped, and defaulttool is written even when empty.
TEST(SDGrapherXml, AttributesAreWrittenAsTheyMustBe) {
  struct Case {
    QString attributes;
    QString written;  // the start tag's attributes after the name and graph
  } cases[] = {
      {"", R"( defaulttool="")"},
      {R"(snap="CUSTOM" snapx="0.5" snapy="1e-13")", R"( snap="custom" snapx="0.5" defaulttool="")"},
      {R"(snapx="0.1234567" snapy="-2")", R"( snapx="0.123457" snapy="-2" defaulttool="")"},
      {R"(ignoreduplicates="false" ignorestrict="yes")", R"( ignoreduplicates="0" ignorestrict="1" defaulttool="")"},
      {R"(ignoreduplicates="true" clear="on" sampleanswer="1")", R"( clear="1" sampleanswer="1" defaulttool="")"},
      {R"(toolbuttons="LINE,parabup,parabside,circle,region,style")", R"( defaulttool="")"},
      {R"(toolbuttons="")", R"( defaulttool="")"},
      {R"(toolbuttons="line,point" defaulttool="Parabup")", R"( toolbuttons="line,point" defaulttool="Parabup")"},
      {R"(formulalabels="1" hidepointvalues="1")", R"( formulalabels="1" hidepointvalues="1" defaulttool="")"},
  };
  for (const Case& c : cases) {
    auto problem = LoadGrapherProblem(Grapher(c.attributes));
    // The closing bracket is part of the comparison, so an unexpected extra attribute fails the
    // case. Both endings are accepted because the element may be written with or without content.
    EXPECT_TRUE(WrittenGrapher(*problem).startsWith(R"(<sdgrapher name="SDG1" graph="G1")" + c.written + ">") ||
                WrittenGrapher(*problem).startsWith(R"(<sdgrapher name="SDG1" graph="G1")" + c.written + "/>"))
        << c.attributes.toStdString() << "\n" << WrittenGrapher(*problem).toStdString();
  }
}

TEST(SDGrapherXml, ReadsKeywordsAndDefaults) {
  auto problem = LoadGrapherProblem(Grapher(R"(defaulttool="parabup" snap="none")"));
  TKRVSDGrapher& grapher = GrapherNamed(*problem);
  // The keyword is stored as a number: "parabup" gives 5, and an unknown word such as "wobble"
  // below gives 0.
  EXPECT_EQ(grapher.DefaultTool, 5);
  EXPECT_EQ(grapher.SnapMode, 1);
  EXPECT_TRUE(grapher.IgnoreDuplicates);
  EXPECT_EQ(grapher.ToolButtons.join(','), TKRVSDGrapher::kDefaultToolButtons);
  EXPECT_EQ(grapher.GetGraph(), &GraphNamed(*problem));

  // A grapher that has read no element starts with IgnoreDuplicates off, while one read without
  // the attribute has it on. The true default therefore belongs to reading, not to construction.
  TKRVSDGrapher fresh;
  EXPECT_FALSE(fresh.IgnoreDuplicates);
  EXPECT_EQ(fresh.GetGraph(), nullptr);
  EXPECT_EQ(GrapherNamed(*LoadGrapherProblem(Grapher(R"(defaulttool="wobble")"))).DefaultTool, 0);
}

TEST(SDGrapherXml, ChildrenReadAndWriteInTheirOrder) {
  // The children stand in a different order from the one they are written in, and several hold odd
  // input: padded and blank labels, a rule with only a cw attribute, upper-case and unknown types,
  // and an unknown element.
  const QString inside = R"(<label value=" B "/><label value="  "/>)"
                         R"(<rule cw="50"/>)"
                         R"(<rule activecondition=" ~k &gt; 1 "><expr>@l.HasPositiveSlope</expr><display step="S2"/></rule>)"
                         R"(<reqobject name="l"/>)"
                         R"(<reqobject name="p" type="POINT" requirelabel="yes" dashed="1" showpoints="1" label=" A "/>)"
                         R"(<reqobject name="q" type="hexagon"/>)"
                         R"(<prepopulatedobjects><object type="point"><point x="1" y="2"/></object></prepopulatedobjects>)"
                         R"(<answer><object type="line"><point x="0" y="0"/><point x="1" y="1"/></object>)"
                         R"(<object type="spiral"/></answer><unknown/>)";
  auto problem = LoadGrapherProblem(Grapher("", inside));
  TKRVSDGrapher& grapher = GrapherNamed(*problem);
  ASSERT_EQ(grapher.GetRequiredCount(), 3);
  EXPECT_EQ(grapher.GetRequired(1)->Kind, sdkPoint);
  EXPECT_EQ(grapher.GetRequired(2)->Kind, sdkLine);
  // Both rules count after reading, yet only the one with a condition and an expression is
  // written, as the count of "<rule" further down shows.
  EXPECT_EQ(grapher.GetRuleCount(), 2);
  // The spiral is not counted as an answer object, although its element is kept for writing.
  EXPECT_EQ(grapher.GetAnswerCount(), 1);
  // " B " is trimmed to "B", and the label made of blanks is dropped.
  EXPECT_EQ(grapher.Labels, QStringList{"B"});
  // Outside the builder the pre-drawn objects are drawn too, and cannot be deleted.
  ASSERT_EQ(grapher.GetDrawnCount(), 1);
  EXPECT_TRUE(grapher.GetDrawn(0)->Undeletable);
  // The drawn object is a copy: marking it undeletable must leave the pre-drawn original as it
  // was.
  EXPECT_FALSE(grapher.GetPrepopulated(0)->Undeletable);

  const QString written = WrittenGrapher(*problem);
  QString squeezed = written;
  // Blanks between tags are removed so that the checks do not depend on how the writer indents.
  // Text inside attributes stays untouched.
  squeezed.replace(QRegularExpression(">\\s+<"), "><");
  EXPECT_TRUE(squeezed.contains(R"(<reqobject name="l" type="line" activecondition=""/>)")) << squeezed.toStdString();
  EXPECT_TRUE(squeezed.contains(
      R"(<reqobject name="p" type="point" requirelabel="1" dashed="1" showpoints="1" label="A" activecondition=""/>)"));
  // A kind it does not know reads as a line and is written back as the author wrote it.
  EXPECT_TRUE(squeezed.contains(R"(<reqobject name="q" type="hexagon" activecondition=""/>)"));
  EXPECT_TRUE(squeezed.contains(R"(activecondition="~k &gt; 1")")) << squeezed.toStdString();
  EXPECT_EQ(squeezed.count("<rule"), 1);
  // The written order is fixed whatever the order read: required objects, rules, answer, pre-drawn
  // objects, labels.
  EXPECT_LT(squeezed.indexOf("<reqobject"), squeezed.indexOf("<rule"));
  EXPECT_LT(squeezed.indexOf("<rule"), squeezed.indexOf("<answer>"));
  EXPECT_LT(squeezed.indexOf("<answer>"), squeezed.indexOf("<prepopulatedobjects>"));
  EXPECT_LT(squeezed.indexOf("<prepopulatedobjects>"), squeezed.indexOf(R"(<label value="B"/>)"));
  // An answer object of a type no kind knows is written back as written, after the one it followed.
  EXPECT_TRUE(squeezed.contains(R"(</object><object type="spiral"/></answer>)")) << squeezed.toStdString();
}

// An arrow without a colour is given clRed on reading, and that colour then appears in the written
// element. An arrow with a colour of its own keeps it.
TEST(SDGrapherXml, ReadObjectsGivesArrowsTheirRedAndTheBuilderNoDrawing) {
  const QString inside = R"(<prepopulatedobjects><object type="arrow1"><point x="0" y="0"/><point x="1" y="1"/></object>)"
                         R"(<object type="arrow2" color="clBlue"><point x="0" y="0"/><point x="1" y="1"/></object>)"
                         R"(</prepopulatedobjects>)";
  auto problem = LoadGrapherProblem(Grapher("", inside));
  const QString written = WrittenGrapher(*problem);
  EXPECT_TRUE(written.contains(R"(type="arrow1" color="clRed")")) << written.toStdString();
  EXPECT_TRUE(written.contains(R"(type="arrow2" color="clBlue")")) << written.toStdString();

  auto authored = std::make_unique<TKRVProblem>();
  // Authoring has to be on before the bytes are read, because loading is when the pre-drawn
  // objects are copied into the drawing. LoadGrapherProblem loads before it returns, so it cannot
  // serve here; its call above has already registered the kinds this direct load needs.
  authored->SetAuthoring(true);
  authored->LoadFromBytes(("<krv version=\"1.0\"><objects>" + Grapher("", inside) + "</objects></krv>").toUtf8());
  EXPECT_EQ(GrapherNamed(*authored).GetDrawnCount(), 0);
  EXPECT_EQ(GrapherNamed(*authored).GetPrepopulatedCount(), 2);
}

TEST(SDGrapherState, SaveAndLoadRoundTripTheDrawing) {
  auto problem = LoadGrapherProblem(Grapher(""));
  TKRVSDGrapher& grapher = GrapherNamed(*problem);
  // The drawing mixes a plain object, one with a style and a label, and a text whose blank needs
  // quotes, so the restored text shows whether each of these was saved.
  grapher.SetDrawnText(R"(circle (0,0) (3,4); line (0,0) (1,1) dashed label=A; text (1,2) text="two words")");
  xml::Document doc = xml::Document::parse("<root/>");
  xml::Element data = grapher.SaveState(doc.documentElement());
  EXPECT_EQ(data.name(), "data");

  auto other = LoadGrapherProblem(Grapher(""));
  TKRVSDGrapher& restored = GrapherNamed(*other);
  // The grapher counts as unanswered until a state is loaded, which makes the second check
  // meaningful.
  EXPECT_FALSE(restored.Responded());
  restored.LoadState(data);
  EXPECT_TRUE(restored.Responded());
  EXPECT_EQ(restored.DrawnText(), grapher.DrawnText());
  EXPECT_EQ(restored.DrawnText(), R"(circle (0,0) (3,4); line (0,0) (1,1) dashed label=A; text (1,2) text="two words")");

  // A damaged state keeps what was read.
  xml::Document damaged = xml::Document::parse(R"(<data><object type="point"><point x="1" y="1"/></object><object/></data>)");
  // Loading replaces the three objects restored above rather than adding to them. The object
  // without a type yields nothing, and the point before it stays.
  restored.LoadState(damaged.documentElement());
  EXPECT_EQ(restored.DrawnText(), "point (1,1)");
}

// Kind names are read in any case but written in one fixed spelling: LINE becomes line, and curve4
// becomes Curve4. Coordinates are shortened, 1.23456 to 1.235, and a label keeps its quotes when
// it contains a blank.
TEST(SDGrapherText, ReadsAndWritesEveryWord) {
  test::ScriptedGrapher context;
  const QString text =
      R"(LINE (0,0) (1.23456,2); Parabola (0,0) (1,1) leftright; point (1,2) label="A 1"; curve4 (0,0) (1,1) (2,0) (3,1))";
  const auto objects = ReadDrawnObjectsText(text, &context);
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(DrawnObjectsText(objects),
            R"(line (0,0) (1.235,2); parabola (0,0) (1,1) leftright; point (1,2) label="A 1"; Curve4 (0,0) (1,1) (2,0) (3,1))");
  // These cover an unknown kind, an unknown word, a point without a comma, unclosed or misplaced
  // quotes, and a text given to an object that is not a text.
  for (const char* bad : {"spiral (0,0)", "line (0,0) wobbly", "line (0 0)", "line \"(0,0)", "point (1,2) text=x",
                          R"x(line (1,2)"""0)x", R"x(line (1,"a"))x"}) {
    EXPECT_TRUE(errorOf([&] { ReadDrawnObjectsText(bad, &context); }).starts_with("Not a drawn object: ")) << bad;
  }
  // The message names only the word that was not understood, not the whole entry.
  EXPECT_EQ(errorOf([&] { ReadDrawnObjectsText("spiral (0,0)", &context); }), "Not a drawn object: spiral");
  // What the reader splits or counts is written back in quotes.
  for (const QString& written : {QString("text (1,2) text=\"a)b\"; point (0,0) label=\"A\nB\""),
                                QString("text (1,2) text=\"(\"")}) {
    // These inputs are already in written form, so a single pass must return them unchanged, with
    // the brackets, the semicolon between objects and the line break all in their places.
    EXPECT_EQ(DrawnObjectsText(ReadDrawnObjectsText(written, &context)), written);
  }
}

// Whatever reads is written in a form that reads back to the same text; a closing
// bracket before its opening one does not read, since it would pair with a later one.
TEST(SDGrapherText, WhatReadsIsWrittenSoThatItReadsBack) {
  test::ScriptedGrapher context;
  const auto writtenAfterRead = [&](const QString& text) {
    return DrawnObjectsText(ReadDrawnObjectsText(text, &context));
  };
  for (const char* text : {"parabola label=) (1,()", "point label=a) (1,2)", "line (0,0) ) (1,1)", "point ) (1,2) ("}) {
    EXPECT_TRUE(errorOf([&] { ReadDrawnObjectsText(text, &context); }).starts_with("Not a drawn object: ")) << text;
  }
  for (const char* text : {"parabola label=\")\" (1,()) (0,0)", "point (1,(2)) label=(a b)", "point ()(1,2)",
                           "line (0,0) (1,1) label=f(x)", "text (1,1) text=\"a)(b\""}) {
    const QString written = writtenAfterRead(text);
    // The first writing may differ from the input, so the input is not the measure. What must hold
    // is that reading and writing the result once more changes nothing.
    EXPECT_EQ(writtenAfterRead(written), written) << text;
  }
}

TEST(SDGrapherPlots, LabelledPlotsBecomePolylines) {
  auto problem = LoadGrapherProblem(Grapher(""));
  test::FakeXYGraph& graph = GraphNamed(*problem);
  test::FakePlot& data = graph.addPlot(XYGraphPlotLink::Kind::Data, "P");
  data.points = {{0, 0}, {1, 1}, {2, 4}};
  // Saved points turn into a second polyline, named with a "$" before the label and listed right
  // after the plot's own.
  data.saved = {{0, 1}, {1, 2}};
  test::FakePlot& function = graph.addPlot(XYGraphPlotLink::Kind::Function, "F");
  // With limited set, the fake plot reports 0 .. 2 as its range; the next function leaves it unset
  // and is sampled over the graph's range instead.
  function.limited = true;
  function.min = 0;
  function.max = 2;
  function.at = [](double x, TQXGraphPt& p) {
    p = {x, x * x};
    return true;
  };
  test::FakePlot& wide = graph.addPlot(XYGraphPlotLink::Kind::Function, "W");
  wide.at = [](double x, TQXGraphPt& p) {
    p = {x, 1 / x};
    return x != 0;
  };
  test::FakePlot& param = graph.addPlot(XYGraphPlotLink::Kind::Parametric, "C");
  param.min = 0;
  param.max = 1;
  param.at = [](double t, TQXGraphPt& p) {
    p = {t, -t};
    return true;
  };
  graph.addPlot(XYGraphPlotLink::Kind::Linear, "L").second = {10, 5};
  graph.addPlot(XYGraphPlotLink::Kind::Function, "");  // no label: no polyline

  TKRVSDGrapher& grapher = GrapherNamed(*problem);
  grapher.CollectGraphPlots();
  QStringList names;
  for (const auto& plot : grapher.GraphPlots()) names << plot->Name;
  EXPECT_EQ(names, (QStringList{"P", "$P", "F", "W", "C", "L"}));
  // Plots are found without regard to case: "p" finds P and "$p" finds $P.
  EXPECT_EQ(grapher.FindGraphPlot("p")->PointCount(), 3);
  EXPECT_EQ(grapher.FindGraphPlot("$p")->GetPoint(1).YText, "2");
  TKRVXYGraphEditObject* f = grapher.FindGraphPlot("F");
  // The 200 samples include both ends, so the step is 2/199 and sample 199 lies at x = 2, where x
  // * x is 4. The assertion stops the test before it indexes a shorter list.
  ASSERT_EQ(f->PointCount(), 200);
  EXPECT_EQ(f->GetPoint(0).XText, "0");
  EXPECT_EQ(f->GetPoint(199).XText, "2");
  EXPECT_EQ(f->GetPoint(199).YText, "4");
  // Over the graph's X range (-10 .. 10), undefined samples left out (199 = 2 * 99.5 is no sample).
  EXPECT_EQ(grapher.FindGraphPlot("W")->GetPoint(0).XText, "-10");
  EXPECT_EQ(grapher.FindGraphPlot("W")->PointCount(), 200);
  EXPECT_EQ(grapher.FindGraphPlot("C")->PointCount(), 200);
  EXPECT_EQ(grapher.FindGraphPlot("L")->PointCount(), 2);

  // Rules name the plots by their labels.
  grapher.SetDrawnText("");
  TKRVControlInfo info;
  // x = 1 falls halfway between samples 99 and 100 (1 / (2/199) = 99.5), so the point tested is no
  // vertex of the polyline.
  EXPECT_TRUE(grapher.ConditionValue("@F.PassesThrough(1,1)"));
  EXPECT_FALSE(grapher.ConditionValue("@F.PassesThrough(1,3)"));
}

// A label that the grapher lists and a required object asks for too is one choice.
TEST(SDGrapherBridge, EachLabelIsOfferedOnce) {
  // The second case also fixes the order, which ignores case: "a" comes before "B", though plain
  // character codes would put "B" first.
  const struct {
    const char* inside;
    QStringList choices;
  } cases[] = {
      {R"(<reqobject name="p" type="point" requirelabel="1" label="A"/><label value="A"/>)", {"A"}},
      {R"(<label value="B"/><label value="a"/><label value="B"/>)", {"a", "B"}},
  };
  for (const auto& c : cases) {
    auto problem = LoadGrapherProblem(Grapher("", c.inside));
    // Asking for the live control creates it, and the manager that receives the labels belongs to
    // that control.
    TGraphManager& manager = GraphNamed(*problem).liveControl().GraphManager();
    GrapherNamed(*problem).ApplyLabelSettings(manager);
    EXPECT_EQ(manager.LabelChoices, c.choices) << c.inside;
  }
}

// Sends a drawing with many kinds of object into the live manager and collects it again, expecting
// the same objects in the same order with their properties intact. The required objects and labels
// also feed the manager's settings: the choices merge L1 from the requirement with the listed Z
// and a.
TEST(SDGrapherBridge, DrawnObjectsSurviveTheManager) {
  auto problem = LoadGrapherProblem(Grapher("", R"(<reqobject name="l" type="lineorcurve" requirelabel="1" label="L1"/>)"
                                                R"(<reqobject name="p" type="parabola" showpoints="1"/>)"
                                                R"(<label value="Z"/><label value="a"/>)"));
  TKRVSDGrapher& grapher = GrapherNamed(*problem);
  TKRVXYGraphControl& control = GraphNamed(*problem).liveControl();
  TGraphManager& manager = control.GraphManager();
  const QString drawing =
      R"(region (1,1); line (0,0) (1,1) dashed label=L1; circle (0,0) (3,4); parabola (0,0) (1,1) leftright; point (1,2); )"
      R"(triangle (0,0) (1,0) (0,1); rectangle (0,0) (2,1); curve3 (0,0) (1,1) (2,0); Curve4 (0,0) (1,1) (2,0) (3,1); )"
      R"(arrow1 (0,0) (1,1); arrow2 (0,0) (1,1); polygon (0,0) (1,0) (1,1); polyline (0,0) (1,1) (2,0); )"
      R"(text (1,1) text="hi there")";
  grapher.SetDrawnText(drawing);
  // The graph files regions before the other objects: the region comes first to come back in place.
  grapher.GetDrawn(1)->LabelPositionSet = true;
  grapher.GetDrawn(1)->LabelDX = 0.5;
  grapher.GetDrawn(1)->LabelDY = -1;
  grapher.GetDrawn(1)->LabelRefPoint = 1;
  grapher.GetDrawn(2)->Color = rtl::RGB(1, 2, 3);
  grapher.GetDrawn(3)->Static = true;
  grapher.LoadIntoManager(manager, grapher.Drawn(), -1);
  EXPECT_EQ(manager.ToolCode(), 1);
  EXPECT_EQ(manager.LabelChoices, (QStringList{"a", "L1", "Z"}));
  // One required parabola with showpoints switches the points on for both parabola directions.
  EXPECT_EQ(manager.ShowPointsTypes, (std::set<int>{gkParabolaUpDown, gkParabolaLeftRight}));

  TKRVEditObjectList back;
  grapher.CollectDrawnObjects(manager, back);
  // The text form does not carry label offsets, colours or the Static flag, so the checks after
  // this one read those fields directly.
  EXPECT_EQ(DrawnObjectsText(back).toStdString(), grapher.DrawnText().toStdString());
  // The checks below index up to element 9, so the count must be right before they run.
  ASSERT_EQ(back.size(), 14u);
  EXPECT_TRUE(back[1]->LabelPositionSet);
  EXPECT_EQ(back[1]->LabelDX, 0.5);
  EXPECT_EQ(back[1]->LabelDY, -1);
  EXPECT_EQ(back[1]->LabelRefPoint, 1);
  EXPECT_EQ(back[2]->Color, rtl::RGB(1, 2, 3));
  EXPECT_TRUE(back[3]->Static);
  // Nothing in the drawing asked for this: the flag comes from the required parabola's showpoints,
  // by way of the manager's type set.
  EXPECT_TRUE(back[3]->ShowPoints);
  // Element 9 is the arrow1, which got its red without any colour in the text.
  EXPECT_EQ(back[9]->Color, rtl::RGB(255, 0, 0));
  EXPECT_EQ(back[0]->Color, TKRVXYGraphEditRegion::kRegionColor);

  // The masks combine single bits: 0x0181 is 256 + 128 + 1 and 0x000C is 8 + 4, while a polygon
  // has no bit at all.
  EXPECT_EQ(SDKindMask(sdkLineOrCurve), 0x0181);
  EXPECT_EQ(SDKindMask(sdkParabola), 0x000C);
  EXPECT_EQ(SDKindMask(sdkPolygon), 0);
}

// A grapher built directly, outside the problem's objects, still gets its axis ranges from the
// graph it is given. In its conditions "@3" goes to the index handler first, and a false from the
// handler passes the question on to the plots.
TEST(SDGrapherReferences, OwnerlessGrapherAsksItsIndexHandlerFirst) {
  auto problem = LoadGrapherProblem(kGraph);
  // Declared after the problem, so it is destroyed first, while the problem and graph it was given
  // still exist.
  TKRVSDGrapher grapher;
  grapher.SetProblem(problem.get());
  grapher.SetGraph(&GraphNamed(*problem));
  EXPECT_EQ(grapher.AxisRanges().XMin, -10);
  grapher.OnIndexReference = [](const TKRVExprObject&, int index, Variant& result, const QString& property) {
    // Only index 3 is answered; returning false leaves result untouched and means the reference
    // was not handled.
    if (index != 3) return false;
    result = Variant(property == "X" ? 7.0 : 8.0);
    return true;
  };
  EXPECT_TRUE(grapher.ConditionValue("@3.X = 7 and @3.Y = 8"));
  GraphNamed(*problem).addPlot(XYGraphPlotLink::Kind::Data, "4").points = {{1, 5}};
  grapher.CollectGraphPlots();
  // The handler answers false for 4: the plot labelled "4" answers.
  EXPECT_TRUE(grapher.ConditionValue("@4.PassesThrough(1,5)"));
}

}  // namespace
}  // namespace krv
