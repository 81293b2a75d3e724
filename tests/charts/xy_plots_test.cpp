/*
 * Checks how the plots of an XY graph turn formula texts into samples, limits, links, markers and
 * pixels. A small document is loaded for each test, plots are added to its graph G1 and given
 * texts, and AddToGraph then makes a part on a control, which samples the plot when its picture is
 * rebuilt. Texts are set before AddToGraph, because a blank formula gives no part. The two
 * parameterized suites paint the same plot repeatedly or on two controls and compare the drawn
 * points, one of them while a counting expression host stands in for the global one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/xy_graph.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/document_expr_host.h"
#include "expr/variable.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"

namespace krv {
namespace {

// Starting value for limits that are passed in and out, so a test can tell an end that GetLimits
// wrote from one it left open.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The expected numbers rest on this document: a and k both come out as 2, and both graphs span -10
// to 10 on each axis. gtest builds a new fixture for each test, so plots and changed values don't
// carry over.
struct PlotFixture : ::testing::Test {
  TKRVProblem problem;
  TKRVXYGraph* graph = nullptr;
  PlotFixture() {
    problem.LoadFromBytes(
        R"(<krv><objects><var name="a" type="int"><constraint><incl><expr>2</expr></incl></constraint></var>)"
        R"(<var name="k" comments="Slope" format="#" type="int"><constraint><incl><expr>2</expr></incl></constraint></var>)"
        R"(<xygraph name="G1"><xaxis min="-10" max="10"/><yaxis min="-10" max="10"/></xygraph>)"
        R"(<xygraph name="G2"><xaxis min="-10" max="10"/><yaxis min="-10" max="10"/></xygraph></objects></krv>)");
    // The cast gives null if G1 did not load or is of another type; the fixture itself only
    // borrows the pointer and does not delete it.
    graph = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G1"));
  }
  // The texts are the coefficients of A*x + B*y = C. Each call adds one more plot to G1 and leaves
  // the earlier ones there.
  TKRVXYPlotLinear* linear(const char* a, const char* b, const char* c) {
    auto* plot = graph->AddPlot<TKRVXYPlotLinear>();
    plot->A.SetText(a);
    plot->B.SetText(b);
    plot->C.SetText(c);
    return plot;
  }
};

TEST_F(PlotFixture, FunctionPlotsEvaluateTheirSamplesAndLimits) {
  ASSERT_TRUE(graph);
  auto* f = graph->AddPlot<TKRVXYPlotFunc>();
  // The variable's case does not matter: X takes the sample value 3, giving 2*3+1 = 7.
  f->Fx.SetText("2*X+1");
  TQXGraphPt pt;
  ASSERT_TRUE(f->EvaluateAt(3, pt));
  EXPECT_EQ(pt.Y, 7);
  // The tilde puts the document variable's value into the text before it is evaluated, so a = 2
  // gives 2*3 = 6. Without it, as in the next formula, a is an unknown name and the sample fails.
  f->Fx.SetText("~a*x");
  ASSERT_TRUE(f->EvaluateAt(3, pt));
  EXPECT_EQ(pt.Y, 6);
  f->Fx.SetText("a*x");
  EXPECT_FALSE(f->EvaluateAt(3, pt));
  // EvaluateAt reports the bad name only as false, while Evaluate throws with the reason. The
  // ADD_FAILURE catches the case where nothing is thrown, which would otherwise pass unnoticed.
  try {
    f->Fx.Evaluate();
    ADD_FAILURE() << "a*x evaluated";
  } catch (const std::exception& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Invalid variable name: a. Expression must be a function of x."))
        << e.what();
  }

  // A function plot changes only what it has a usable value for: Min replaces minus infinity by
  // -2, while the end given as 1/0 stays infinite and the count stays at 100.
  double min = -kInf, max = kInf;
  int count = 100;
  f->CustomLimits = true;
  f->Min.SetText("-2");
  f->Max.SetText("1/0");
  f->GetLimits(min, count, max);
  EXPECT_EQ(min, -2);
  EXPECT_EQ(max, kInf);
  EXPECT_EQ(count, 100);

  auto* p = graph->AddPlot<TKRVXYPlotParam>();
  p->Xt.SetText("cos(t)");
  p->Yt.SetText("sin(T)");
  // The infinities are put back because the call above changed min. A parametric plot overwrites
  // what it is given: the count goes from 100 to 200, and its ends, not set here, come out as 0
  // rather than infinite.
  min = -kInf, max = kInf;
  p->GetLimits(min, count, max);
  EXPECT_EQ(count, 200);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 0);
  // At t = 0 the point is (cos 0, sin 0) = (1, 0); t and T name the same parameter.
  ASSERT_TRUE(p->EvaluateAt(0, pt));
  EXPECT_EQ(pt.X, 1);
  EXPECT_EQ(pt.Y, 0);

  // Parts on a control: none for a blank fx or a blank custom end.
  TQXXYGraph control;
  f->Fx.SetText("x^2");
  f->Max.SetText("");
  f->AddToGraph(control);
  // Custom limits go off so that the blank formula is the only reason left for adding no part; the
  // first attempt had a good formula but a blank Max.
  f->CustomLimits = false;
  f->Fx.SetText(" ");
  f->AddToGraph(control);
  EXPECT_EQ(control.GetPlotCount(), 0);
  // Max is still blank here, but with custom limits off it no longer matters and the part is made.
  // The title goes through the same substitution as formulas, so ~a becomes 2 in the hint.
  f->Fx.SetText("x^2");
  f->Title = "~a squared";
  f->AddToGraph(control);
  ASSERT_EQ(control.GetPlotCount(), 1);
  EXPECT_EQ(control.GetPlot(0)->Hint(), "2 squared");
}

TEST_F(PlotFixture, LinearPlotsSampleAlongTheirSteeperAxis) {
  // The type tells which coordinate is stepped and which is computed. A vertical line such as x =
  // 3 has no y for a given x, so it must be a function of y; equal coefficients go that way too.
  // With both coefficients zero there is no line: a part is still added, but its callback returns
  // false.
  struct Case {
    const char *a, *b, *c;
    TQXGraphFunctionType type;
    bool drawn;
  };
  for (const Case& c : {Case{"0", "1", "2", ftFofX, true}, Case{"1", "0", "3", ftFofY, true},
                        Case{"1", "1", "4", ftFofY, true}, Case{"0", "0", "5", ftFofY, false}}) {
    TQXXYGraph control;
    linear(c.a, c.b, c.c)->AddToGraph(control);
    ASSERT_EQ(control.GetPlotCount(), 1);
    auto* part = static_cast<TQXGraphFunction*>(control.GetPlot(0));
    EXPECT_EQ(part->FunctionType(), c.type) << c.a << c.b << c.c;
    TQXGraphPt pt;
    // The callback is called directly here, so the stepped coordinate is filled in first, and it
    // matches the parameter 1 passed below.
    if (c.type == ftFofY) pt.Y = 1;
    else pt.X = 1;
    EXPECT_EQ(part->OnGetFuncValue(*part, 1, pt), c.drawn);
  }

  // Ends come in the order of the stepped axis. For 2x + y = 0 that is y: at y = -10, x = 10/2 =
  // 5, and at y = 10, x = -5. For y = 2 it is x, running from -10 to 10.
  struct Ends {
    const char *a, *b, *c;
    bool ok;
    TQXGraphPt first, second;
  };
  for (const Ends& e : {Ends{"1", "1", "0", true, {10, -10}, {-10, 10}}, Ends{"2", "1", "0", true, {5, -10}, {-5, 10}},
                        Ends{"0", "1", "2", true, {-10, 2}, {10, 2}}, Ends{"0", "0", "5", false, {}, {}}}) {
    TQXGraphPt first, second;
    EXPECT_EQ(linear(e.a, e.b, e.c)->GetEndPoints(first, second), e.ok) << e.a << e.b;
    if (!e.ok) continue;
    EXPECT_EQ(first.X, e.first.X);
    EXPECT_EQ(first.Y, e.first.Y);
    EXPECT_EQ(second.X, e.second.X);
    EXPECT_EQ(second.Y, e.second.Y);
  }
}

TEST_F(PlotFixture, PlotLinksDecodeAndDeadOnesAreDropped) {
  auto* g2 = dynamic_cast<TKRVXYGraph*>(problem.FindObject("G2"));
  auto* p1 = g2->AddPlot<TKRVXYPlotFunc>();
  p1->Label = "P1";
  auto* own = graph->AddPlot<TKRVXYPlotFunc>();
  // Both graphs now have a plot labelled P1, so only the graph prefix of a link can tell them
  // apart.
  own->Label = "P1";
  TKRVPlotLinkInfo info;
  EXPECT_TRUE(graph->ParsePlotLink("G2:P1.XY", info));
  EXPECT_EQ(info.Graph, g2);
  EXPECT_EQ(info.Plot, p1);
  EXPECT_EQ(info.Kind, 2);
  // Without a prefix the link is looked up in the graph that was asked. A missing or unknown
  // suffix still finds the plot but gives kind 0; info is reused, so this also shows that the kind
  // 2 from before is overwritten.
  for (const char* text : {"P1", "P1.xx"}) {
    EXPECT_TRUE(graph->ParsePlotLink(text, info));
    EXPECT_EQ(info.Graph, graph);
    EXPECT_EQ(info.Plot, own);
    EXPECT_EQ(info.Kind, 0);
  }
  // A failed parse must also clear the graph found by the previous call, or a caller could go on
  // with a stale pointer.
  EXPECT_FALSE(graph->ParsePlotLink("G9:P1.XY", info));
  EXPECT_EQ(info.Graph, nullptr);

  // Links alone write no Interaction; with a marker flag the dead ones are dropped.
  TKRVXYInteraction& interaction = own->EnsureInteraction();
  // The first link leads to a plot in G2; the second names no plot in this graph and is the dead
  // one.
  interaction.PlotLinks = {"G2:P1.YX", "Gone"};
  auto save = [&] { return QString::fromUtf8(problem.SaveToBytes()); };
  EXPECT_FALSE(save().contains("Interaction"));
  interaction.XAxisMarker = true;
  EXPECT_TRUE(save().contains(R"(<Interaction xaxis="1" plotlinks="G2:P1.YX"/>)")) << save().toStdString();
  // Saving prunes the live list as well as the written text, so the interaction differs after a
  // save.
  EXPECT_EQ(interaction.PlotLinks, QStringList{"G2:P1.YX"});
  // No link left: no "plotlinks" at all, as the next save would write.
  interaction.PlotLinks = {"Gone"};
  EXPECT_TRUE(save().contains(R"(<Interaction xaxis="1"/>)")) << save().toStdString();
  // The save above emptied the list, so the link is set again before it is looked up by its target
  // plot. The suffix YX gives kind 3, where XY gave 2.
  interaction.PlotLinks = {"G2:P1.YX"};
  TKRVPlotLinkInfo link;
  EXPECT_TRUE(own->GetLinkInfo(p1, link));
  EXPECT_EQ(link.Kind, 3);

  TKRVPlotMarker marker;
  marker.Color = rtl::clRed;
  TQXXYGraph control;
  // Only the colour was set on the marker; the circle and the size 3 come without being asked for.
  // A point beyond the control's axes, such as x = 12 below, gets no label, so callers must expect
  // null.
  TQXGraphLabel* label = CreateLinkedPointLabel(marker, control, {2, 2});
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Symbol(), grCircle);
  EXPECT_EQ(label->SymbolSize(), 3);
  EXPECT_EQ(label->SymbolColor(), rtl::clRed);
  EXPECT_TRUE(label->ExtendToXAxis() && label->ExtendToYAxis() && label->OnTop());
  EXPECT_EQ(CreateLinkedPointLabel(marker, control, {12, 2}), nullptr);
}

TEST_F(PlotFixture, InteractionsSaveAndRestoreVariablesAndDescribeChanges) {
  auto* k = dynamic_cast<TKRVVariable*>(problem.FindObject("k"));
  ASSERT_TRUE(k);
  k->SetValue(Variant(std::int64_t{2}));
  auto* plot = graph->AddPlot<TKRVXYPlotFunc>();
  TKRVXYParam& param = plot->EnsureInteraction().AddParam(-1);
  param.VarName = "k";
  param.Variable = k;
  // Saving is by name regardless of case, and the first save wins: k is 2 now and 5 at the second
  // call, yet the saved value remains 2. Otherwise a repeated save would lose the value to go back
  // to.
  graph->SaveVariableValue("k");
  k->SetValue(Variant(std::int64_t{5}));
  graph->SaveVariableValue("K");  // the first saved value stays
  EXPECT_EQ(graph->GetSavedVariableValue("k").toDouble(), 2);

  k->SetValue(Variant(3.0));
  // The texts compare the current value with the saved one and use the variable's comment, Slope,
  // in place of its name. A change as small as 2 to 2.00001 counts as none and leaves the current
  // text empty.
  graph->BuildParamChangeTexts();
  EXPECT_EQ(plot->Interaction()->CurrentValuesText, "Slope = 3");
  EXPECT_EQ(plot->Interaction()->StartValuesText, "Slope = 2");
  k->SetValue(Variant(2.00001));
  graph->BuildParamChangeTexts();
  EXPECT_EQ(plot->Interaction()->CurrentValuesText, "");

  // Restoring also forgets the saved value, so the lookup afterwards is empty.
  graph->RestoreVariableValues();
  EXPECT_EQ(k->GetValue().toDouble(), 2);
  EXPECT_TRUE(graph->GetSavedVariableValue("k").isEmpty());

  // Markers are matched with a tolerance that scales with the value: 1.0 and 1.0000000000001 share
  // one marker, but 0 and 1e-300 do not. That leaves three markers: 1, 0 and 1e-300.
  TKRVPlotMarker& one = plot->FindOrAddMarker(0, nullptr, 0, 1.0);
  EXPECT_EQ(&plot->FindOrAddMarker(0, nullptr, 0, 1.0000000000001), &one);
  TKRVPlotMarker& zero = plot->FindOrAddMarker(0, nullptr, 0, 0);
  EXPECT_NE(&plot->FindOrAddMarker(0, nullptr, 0, 1e-300), &zero);
  EXPECT_EQ(plot->MarkerCount(), 3);
}

TEST_F(PlotFixture, TheGraphAnswersTheDrawingGrapher) {
  // The calls go through the base interface, which is how a drawing grapher sees the graph.
  XYGraphLink& link = *graph;
  double min = 0, max = 0;
  EXPECT_TRUE(link.EvaluateXRange(min, max));
  EXPECT_EQ(max, 10);
  auto* f = graph->AddPlot<TKRVXYPlotFunc>();
  f->Label = "F";
  ASSERT_EQ(link.PlotLinkCount(), 1);
  EXPECT_EQ(link.GetPlotLink(0)->PlotLabel(), "F");
  TKRVNamedObject* grapher = problem.ObjectManager().NewSDGrapher();
  link.AddSDGrapher(grapher);
  // A null entry is accepted and keeps its place in the list, so readers of GetSDGrapher must
  // allow for it; only the object of the wrong type is left out, hence the count of 2.
  link.AddSDGrapher(nullptr);
  link.AddSDGrapher(graph);  // not a drawing grapher: refused
  ASSERT_EQ(link.SDGrapherCount(), 2);
  EXPECT_EQ(link.GetSDGrapher(0), grapher);
  EXPECT_EQ(link.GetSDGrapher(1), nullptr);
  int enlarged = 0;
  link.SetOnEnlarge([&](XYGraphLink&) { ++enlarged; });
  link.ShowEnlarged();
  EXPECT_EQ(enlarged, 1);
}


// Reads the references as the document does, counting the texts it substitutes.
class CountingExprHost : public DocumentExprHost {
 public:
  // Installs itself as the host and remembers the one it replaced, which the destructor puts back.
  // Hosts nested this way must therefore be destroyed in reverse order.
  CountingExprHost() : previous_(SetExprHost(this)) {}
  ~CountingExprHost() override { SetExprHost(previous_); }
  QString ExpandTextEx(TKRVProblem& problem, const QString& text, int flags) override {
    ++expansions;
    return DocumentExprHost::ExpandTextEx(problem, text, flags);
  }
  int expansions = 0;

 private:
  ExprHost* previous_;
};

// A plot reads the values its texts refer to once a paint of its graph, not once a
// sample, and a value changed between two paints shows in the next one as in a graph
// set up afresh: function and parametric plots, their first samples defined or not (the
// texts still read in full once one is), alone or bounding a shaded region.
struct PaintReadingCase {
  const char* name;
  bool parametric;
  const char* first;   // fx, or xt
  const char* second;  // yt
  double min, max;     // of t
  bool region;
  int mostReads;  // texts read per paint (a parametric plot's ends too); 0: not counted
};
// gtest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const PaintReadingCase& test, std::ostream* out) { *out << test.name; }

class PaintReadingTest : public PlotFixture, public ::testing::WithParamInterface<PaintReadingCase> {
 protected:
  // The range of t is used for parametric plots only; function cases pass 0, 0 and keep the plot's
  // own limits.
  TKRVXYPlot& addPlot() {
    const PaintReadingCase& test = GetParam();
    if (!test.parametric) {
      auto* plot = graph->AddPlot<TKRVXYPlotFunc>();
      plot->Fx.SetText(test.first);
      return *plot;
    }
    auto* plot = graph->AddPlot<TKRVXYPlotParam>();
    plot->Xt.SetText(test.first);
    plot->Yt.SetText(test.second);
    plot->Min.SetText(QString::number(test.min));
    plot->Max.SetText(QString::number(test.max));
    return *plot;
  }
  // The plot's part on a 320 x 320 control of its own.
  static TQXGraphFunction& setUp(TKRVXYPlot& plot, TQXXYGraph& control, bool region) {
    control.resize(320, 320);
    plot.AddToGraph(control);
    if (region) {
      auto* shaded = new TQXGraphRegion(&control);
      // The point (0, -8) lies off the curves with a at 2 and at 5: the parabola passes through
      // (0, -4) both times, and the circle's radius is 2 and then 5. The curve thus bounds the
      // region in both paints.
      shaded->SetLocationX(0);
      shaded->SetLocationY(-8);
    }
    return *static_cast<TQXGraphFunction*>(control.GetPlot(0));
  }
  static void paint(TQXXYGraph& control) {
    // Marks the picture as out of date, so that the rebuild samples the plot again even if nothing
    // on the control changed.
    control.NeedsRepaint = true;
    control.RebuildPicture();
  }
};

TEST_P(PaintReadingTest, ReadsTheValuesOnceAPaintAndShowsTheirChanges) {
  const PaintReadingCase& test = GetParam();
  CountingExprHost host;
  TKRVXYPlot& plot = addPlot();
  TQXXYGraph control;
  TQXGraphFunction& part = setUp(plot, control, test.region);
  paint(control);
  // The first paint may do one-time work, so the count restarts and covers the second paint alone.
  host.expansions = 0;
  paint(control);
  if (test.mostReads > 0) {
    EXPECT_LE(host.expansions, test.mostReads);
  }
  const std::vector<QPoint> before = part.DrawnPoints();
  // Guards against an empty success: two drawings with hardly a defined point could agree without
  // proving anything.
  ASSERT_GT(std::count_if(before.begin(), before.end(), [](QPoint p) { return p != TQXGraphFunction::kUndefinedPoint; }),
            10);

  // The same part is painted again without being set up anew, so a value kept from the last paint
  // would show as unchanged points. For the parabola at x = 5, y must go from 25/2-4 = 8.5 to
  // 25/5-4 = 1.
  dynamic_cast<TKRVVariable*>(problem.FindObject("a"))->SetValue(Variant(std::int64_t{5}));
  paint(control);
  EXPECT_NE(part.DrawnPoints(), before);
  const std::vector<QPoint> changed = part.DrawnPoints();
  TQXXYGraph fresh;
  TQXGraphFunction& freshPart = setUp(plot, fresh, test.region);
  paint(fresh);
  EXPECT_EQ(changed, freshPart.DrawnPoints());
}

// The square roots are undefined for the negative samples that come first, so those cases leave
// the reads uncounted. The names become part of the test names and must be unique, with letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaintReadingTest,
    ::testing::Values(
        PaintReadingCase{"Function", false, "x^2/~a-4", "", 0, 0, false, 2},
        PaintReadingCase{"FunctionBoundingARegion", false, "x^2/~a-4", "", 0, 0, true, 2},
        PaintReadingCase{"FunctionUndefinedAtFirst", false, "sqrt(x)*~a", "", 0, 0, true, 0},
        PaintReadingCase{"Parametric", true, "~a*cos(t)", "~a*sin(t)", 0, 6.28, false, 6},
        PaintReadingCase{"ParametricBoundingARegion", true, "~a*cos(t)", "~a*sin(t)", 0, 6.28, true, 6},
        PaintReadingCase{"ParametricXUndefinedAtFirst", true, "sqrt(t)", "~a*t", -1, 1, false, 0}),
    [](const ::testing::TestParamInfo<PaintReadingCase>& info) { return std::string(info.param.name); });

// After the first defined sample of a paint a function plot runs its formula's program
// straight (asking its callback at most `mostCalls` times a paint: where the program
// gives no number), or asks its callback for every sample where the program cannot run
// (`mostCalls` 0): either way it draws the pixels, and notes the sample points, of a plot that
// asks its callback for every sample, also where the formula is undefined (divided by
// zero, 0/0, out of a function's domain) or grows without bound.
struct BoundFormulaCase {
  const char* name;
  const char* fx;
  int mostCalls;
};
void PrintTo(const BoundFormulaCase& test, std::ostream* out) { *out << test.name; }

class BoundFormulaTest : public PlotFixture, public ::testing::WithParamInterface<BoundFormulaCase> {
 protected:
  static TQXGraphFunction& part(TQXXYGraph& control) { return *static_cast<TQXGraphFunction*>(control.GetPlot(0)); }
};

TEST_P(BoundFormulaTest, DrawsWhatTheCallbackDraws) {
  const BoundFormulaCase& test = GetParam();
  auto* plot = graph->AddPlot<TKRVXYPlotFunc>();
  plot->Fx.SetText(test.fx);
  TQXXYGraph bound;
  TQXXYGraph asked;
  for (TQXXYGraph* control : {&bound, &asked}) {
    control->resize(320, 320);
    plot->AddToGraph(*control);
  }
  // Without this hook the part has no program to run and asks its callback for each sample, which
  // makes it the reference. It can be cleared only after AddToGraph has made the part.
  part(asked).OnBindSampleFormula = nullptr;
  int calls = 0;
  // The original callback is copied into the lambda before the assignment replaces it, so the
  // wrapper counts and then forwards without calling itself.
  part(bound).OnGetFuncValue = [&calls, callback = part(bound).OnGetFuncValue](TQXGraphFunction& sender, double t,
                                                                               TQXGraphPt& pt) {
    ++calls;
    return callback(sender, t, pt);
  };
  // The second paint shows that what was bound during the first does not spoil the next one.
  for (int paint = 0; paint < 2; ++paint) {
    calls = 0;
    for (TQXXYGraph* control : {&bound, &asked}) {
      control->NeedsRepaint = true;
      control->RebuildPicture();
    }
    EXPECT_EQ(part(bound).DrawnPoints(), part(asked).DrawnPoints()) << "paint " << paint;
    EXPECT_TRUE(bound.Picture().Image() == asked.Picture().Image()) << "paint " << paint;
    if (test.mostCalls > 0) {
      EXPECT_LE(calls, test.mostCalls) << "paint " << paint;
    } else {
      // The control is 320 pixels wide, so more than 280 calls means that nearly every sample went
      // through the callback.
      EXPECT_GT(calls, 280) << "paint " << paint;
    }
  }
}

// Dividing by zero costs no extra calls, so those cases keep the limit of 2. The root of x is
// undefined on the left half, about 160 of 320 samples, which fits under 180.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundFormulaTest,
    ::testing::Values(BoundFormulaCase{"Parabola", "x^2/~a-4", 2},
                      BoundFormulaCase{"DividedByZeroAtZero", "8/x", 2},
                      BoundFormulaCase{"ZeroOverZero", "x/x", 2},
                      BoundFormulaCase{"Asymptote", "~a/(x-0.5)", 2},
                      // The program gives no root of a negative number: those samples ask.
                      BoundFormulaCase{"UndefinedOnTheLeft", "sqrt(x)*~a", 180},
                      BoundFormulaCase{"UndefinedInStretches", "1/sqrt(sin(x))", 230},
                      BoundFormulaCase{"FunctionOfTwoArguments", "min(x,2)^2", 0}),
    [](const ::testing::TestParamInfo<BoundFormulaCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace krv
