// One frame of the Graph Interactions animation: arrays reset, the slider's variable set
// a tenth further, the explored graph (a data plot and two function plots) and one linked
// graph set up again and repainted. Eleven frames are padded to 200 ms each, so a frame
// must stay well under that (60 ms) for the animation to last the 2.2 s the pads give.
#include <benchmark/benchmark.h>

#include <QSlider>

#include "bench/formula_editor_bench.h"
#include "charts/interactions_window.h"
#include "charts/xy_graph.h"
#include "document/problem.h"
#include "graph/xy_graph_control.h"
#include "host/library_startup.h"
#include "platform/richtext/rich_view.h"

namespace {

const char* const kGraphs =
    R"~(<krv><objects>)~"
    R"~(<var name="k" comments="Slope" format="#.#" type="real"><constraint><incl><expr>1</expr></incl></constraint></var>)~"
    R"~(<array name="XS"><data expr="FillArray(41,-10,0.5)"/></array>)~"
    R"~(<array name="YS"><data expr="FillArray(41,-10*~k,0.5*~k)"/></array>)~"
    R"~(<xygraph name="G1" grid="1" size="xlarge" graphlinks="G2">)~"
    R"~(<xaxis labelspacing="2" title="x" min="-10" max="10" tickspacing="1"/>)~"
    R"~(<yaxis labelspacing="2" title="y" min="-10" max="10" tickspacing="1"/>)~"
    R"~(<plot label="L" title="the line" linecolor="clBlue" shiftcolor="clRed" type="data" symbols="Circle"><data><pt x="~XS" y="~YS"/></data>)~"
    R"~(<Interaction xaxis="1" plotlinks="G2:S"><Param varname="k" min="-2" max="3" inc="0.5"/></Interaction></plot>)~"
    R"~(<plot linecolor="clRed" type="function" fx="x^2/~k-5"/>)~"
    R"~(<plot linecolor="clGreen" type="function" fx="sin(~k*x)*3"/>)~"
    R"~(</xygraph>)~"
    R"~(<xygraph name="G2" grid="1" size="large"><xaxis min="-10" max="10" tickspacing="1"/><yaxis min="-10" max="10" tickspacing="1"/>)~"
    R"~(<plot label="S" linecolor="clPurple" type="data"><data><pt x="~XS" y="~YS"/></data></plot></xygraph>)~"
    R"~(</objects></krv>)~";

void InteractionFrame(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::registerSubsystems();
  krv::TKRVProblem problem;
  problem.LoadFromBytes(kGraphs);
  auto* graph = dynamic_cast<krv::TKRVXYGraph*>(problem.FindObject("G1"));
  auto* linked = dynamic_cast<krv::TKRVXYGraph*>(problem.FindObject("G2"));
  krv::rt::RichView view;
  std::unique_ptr<QWidget> first(graph->NewControl(view, {}, {}));
  std::unique_ptr<QWidget> second(linked->NewControl(view, {}, {}));
  int offset = 0;
  graph->RefreshControl(view, first.get(), offset);
  linked->RefreshControl(view, second.get(), offset);
  first->show();
  second->show();
  krv::TfrmInteractions window;
  window.Setup(*graph, dynamic_cast<krv::TKRVXYGraphControl*>(first.get()));
  window.Sliders().at(0)->setValue(8);  // k from 1 to 2
  graph->BeginInteraction();
  krv::TKRVXYParam& param = graph->GetPlot(0)->Interaction()->GetParam(0);
  param.LastValue = 1.0;
  param.TargetValue = 2.0;
  auto& firstControl = dynamic_cast<krv::TKRVXYGraphControl&>(*first);
  auto& secondControl = dynamic_cast<krv::TKRVXYGraphControl&>(*second);
  int frame = 0;
  for (auto _ : state) {
    if (!window.ShowFrame(frame)) {
      state.SkipWithError("the window has nothing to animate");
      break;
    }
    // The repaint draws when the platform shows the controls; the pictures are rebuilt
    // here in any case, as a visible control rebuilds them.
    firstControl.RebuildPicture();
    secondControl.RebuildPicture();
    frame = (frame + 1) % 11;
  }
  state.counters["builds"] = firstControl.PictureBuilds();
}
BENCHMARK(InteractionFrame)->Unit(benchmark::kMillisecond);

}  // namespace
