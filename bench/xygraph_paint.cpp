// The set-up of an extra large XY graph with three function plots, two shaded regions
// and six labels, and a full repaint of its picture, as every refresh of the exercise
// makes it: a user expects it within one frame (16 ms).
//
// Beside it, a 320 x 320 graph of three function plots of a variable's value and a shaded
// region, set up and painted, and its peer: the same picture drawn straight with QPainter
// (bench/graph_peer.h), the curves sampled at the same columns. As the graph reads its
// plots' texts at each set-up and evaluates them at each sample, the peer (with muparser
// installed) writes the variables' values into the same three texts at each paint,
// parses them with muparser and evaluates them there. The set-up and paint should cost
// no more than the peer's drawing.
#include <benchmark/benchmark.h>

#include "bench/formula_editor_bench.h"
#include "bench/graph_peer.h"
#include "charts/xy_graph.h"
#include "document/problem.h"
#include "graph/xy_graph_control.h"
#include "host/library_startup.h"
#include "platform/richtext/rich_view.h"

#ifdef KRV_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

const char* const kGraph =
    R"(<krv><objects><var name="a" type="int"><constraint><incl><expr>2</expr></incl></constraint></var>)"
    R"(<xygraph name="G1" grid="1" size="xlarge" title="three curves">)"
    R"(<xaxis labelspacing="2" title="x" min="-10" max="10" tickspacing="1"/>)"
    R"(<yaxis labelspacing="2" title="y" min="-10" max="10" tickspacing="1"/>)"
    R"(<plot linecolor="clBlue" type="function" fx="x^2/~a-5"/>)"
    R"(<plot linecolor="clRed" type="function" fx="sin(x)*3"/>)"
    R"(<plot linecolor="clGreen" type="function" fx="x/2+1"/>)"
    R"(<label x="0" y="-5" symbols="Circle" fillsymbol="1" text="vertex"/>)"
    R"(<label x="2" y="2" text="A"/><label x="-2" y="2" text="B"/><label x="4" y="-4" text="C"/>)"
    R"(<label x="-6" y="6" text="x^{2}" formula="1"/><label x="6" y="6" text="D" symbols="Square"/>)"
    R"(<region x="0" y="-8" color="$00C0FFC0"/><region x="0" y="8" color="$00FFC0C0"/>)"
    R"(</xygraph></objects></krv>)";

void XYGraphSetupAndPaint(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::registerSubsystems();
  krv::TKRVProblem problem;
  problem.LoadFromBytes(kGraph);
  auto* graph = dynamic_cast<krv::TKRVXYGraph*>(problem.FindObject("G1"));
  krv::rt::RichView view;
  std::unique_ptr<QWidget> widget(graph->NewControl(view, {}, {}));
  auto& control = dynamic_cast<krv::TKRVXYGraphControl&>(*widget);
  for (auto _ : state) {
    graph->SetupControl(control, true);
    control.RebuildPicture();
    benchmark::DoNotOptimize(control.Picture().Width());
  }
}
BENCHMARK(XYGraphSetupAndPaint)->Unit(benchmark::kMillisecond);

const char* const kThreePlots =
    R"(<krv><objects><var name="a" type="int"><constraint><incl><expr>4</expr></incl></constraint></var>)"
    R"(<var name="b" type="int"><constraint><incl><expr>8</expr></incl></constraint></var>)"
    R"(<xygraph name="G1" grid="1" size="xlarge">)"
    R"(<xaxis labelspacing="2" min="-10" max="10" tickspacing="1"/>)"
    R"(<yaxis labelspacing="2" min="-10" max="10" tickspacing="1"/>)"
    R"(<plot linecolor="clBlue" type="function" fx="x^2/~a-4"/>)"
    R"(<plot linecolor="clRed" type="function" fx="~b/x"/>)"
    R"(<plot linecolor="clGreen" type="function" fx="sin(x)*3"/>)"
    R"(<region x="0" y="-8" color="$00C0FFC0"/>)"
    R"(</xygraph></objects></krv>)";

// The graph of kThreePlots, set up once.
struct ThreePlots {
  // The application and the object kinds, before the members that need them.
  bool started = (krv::bench::EditorApp(), krv::registerSubsystems(), true);
  krv::TKRVProblem problem;
  krv::TKRVXYGraph* graph = nullptr;
  krv::rt::RichView view;
  std::unique_ptr<QWidget> widget;
  krv::TKRVXYGraphControl* control = nullptr;

  ThreePlots() {
    problem.LoadFromBytes(kThreePlots);
    graph = dynamic_cast<krv::TKRVXYGraph*>(problem.FindObject("G1"));
    widget.reset(graph->NewControl(view, {}, {}));
    control = dynamic_cast<krv::TKRVXYGraphControl*>(widget.get());
    graph->SetupControl(*control, true);
    control->RebuildPicture();
  }
};

void XYGraphThreePlotsSetupAndPaint(benchmark::State& state) {
  ThreePlots scene;
  for (auto _ : state) {
    scene.graph->SetupControl(*scene.control, true);
    scene.control->RebuildPicture();
    benchmark::DoNotOptimize(scene.control->Picture().Image().constBits());
  }
}
BENCHMARK(XYGraphThreePlotsSetupAndPaint)->Unit(benchmark::kMicrosecond);

#ifdef KRV_HAVE_MUPARSER
// The texts of kThreePlots' plots with the values of a and b written in, parsed at each
// set-up and evaluated at each sample by muparser.
class ParsedCurves : public krv::bench::PeerCurves {
 public:
  ParsedCurves() {
    for (mu::Parser& parser : parsers_) parser.DefineVar("x", &x_);
  }
  void SetUp() override {
    const std::string a = std::to_string(4), b = std::to_string(8);
    parsers_[0].SetExpr("x^2/" + a + "-4");
    parsers_[1].SetExpr(b + "/x");
    parsers_[2].SetExpr("sin(x)*3");
  }
  double Value(int c, double x) override {
    x_ = x;
    return parsers_[c].Eval();
  }

 private:
  double x_ = 0;
  mu::Parser parsers_[3];
};
#else
using ParsedCurves = krv::bench::PeerCurves;
#endif

void XYGraphThreePlotsQPainterPeer(benchmark::State& state) {
  ThreePlots scene;
  ParsedCurves curves;
  krv::bench::GraphPeer peer(*scene.control, &curves);
  krv::bench::SavePicture(scene.control->Picture().Image(), "xygraph_ours.png");
  krv::bench::SavePicture(peer.Paint(), "xygraph_peer.png");
  for (auto _ : state) benchmark::DoNotOptimize(peer.Paint().constBits());
}
BENCHMARK(XYGraphThreePlotsQPainterPeer)->Unit(benchmark::kMicrosecond);

}  // namespace
