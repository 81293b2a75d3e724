// Check Answer on a drawing grapher whose rules can never all hold, so that every
// assignment of the drawn lines to the required lines is tried: 6, 7 and 8 lines, two
// rules (one on two lines, one on one line that never holds). At 8 lines (40320
// assignments) the check should take well under 0.5 s; the plain loop is measured beside.
//
// Check Answer first takes the student's drawing from the graph as edit objects: that
// should grow with the number of drawn points, twice the points about twice the time.
#include <benchmark/benchmark.h>

#include "bench/formula_editor_bench.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_objects.h"
#include "graph/sd_grapher.h"

namespace {

void FillGrapher(krv::TKRVSDGrapher& grapher, int lines) {
  QString drawing;
  for (int i = 0; i < lines; ++i) {
    auto required = std::make_unique<krv::TKRVSDObject>(grapher);
    required->Name = QStringLiteral("l%1").arg(i);
    grapher.AddRequiredObject(std::move(required));
    drawing += QStringLiteral("line (0,%1) (1,%2);").arg(i).arg(i + 1 + i * 0.5);
  }
  auto parallel = std::make_unique<krv::TKRVSDRule>(grapher);
  parallel->Message.SetCondition(QStringLiteral("@l0.IsParallelTo(@l1)"));
  parallel->Message.AddStep(QStringLiteral("S1"));
  grapher.AddRule(std::move(parallel));
  auto never = std::make_unique<krv::TKRVSDRule>(grapher);
  never->Message.SetCondition(QStringLiteral("@l2.Slope > 100"));
  never->Message.AddStep(QStringLiteral("S2"));
  grapher.AddRule(std::move(never));
  grapher.SetDrawnText(drawing);
}

void Check(benchmark::State& state, bool plain) {
  krv::TKRVProblem problem;
  krv::TKRVSDGrapher grapher;
  grapher.SetProblem(&problem);
  FillGrapher(grapher, static_cast<int>(state.range(0)));
  grapher.UsePlainSearch = plain;
  krv::TKRVControlInfo info;
  info.object = &grapher;
  if (grapher.CheckAnswer(info) != 5) state.SkipWithError("the drawing was not judged wrong");
  for (auto _ : state) benchmark::DoNotOptimize(grapher.CheckAnswer(info));
}

void SDGrapherCheck(benchmark::State& state) { Check(state, false); }
void SDGrapherCheckPlainLoop(benchmark::State& state) { Check(state, true); }

BENCHMARK(SDGrapherCheck)->Arg(6)->Arg(7)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(SDGrapherCheckPlainLoop)->Arg(6)->Arg(7)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

void SDGrapherTakeDrawnPoints(benchmark::State& state) {
  krv::bench::EditorApp();
  krv::TQXXYGraph graph;
  graph.resize(525, 570);
  krv::TGraphObjectFactory factory;
  krv::TGraphManager manager(&graph, &factory);
  const int points = static_cast<int>(state.range(0));
  for (int i = 0; i < points; ++i) {
    krv::IEditableGraphObject* point = factory.CreateObject(&graph, krv::gkPoint);
    point->AddPoint().SetXY({-9 + (i % 180) * 0.1, -9 + (i / 180) * 0.1});
    point->GetGraphPart()->SetTag(-1);
  }
  krv::TKRVProblem problem;
  krv::TKRVSDGrapher grapher;
  grapher.SetProblem(&problem);
  krv::TKRVEditObjectList drawn;
  for (auto _ : state) {
    grapher.CollectDrawnObjects(manager, drawn);
    benchmark::DoNotOptimize(drawn.data());
  }
  if (static_cast<int>(drawn.size()) != points) state.SkipWithError("not every point was taken");
}
BENCHMARK(SDGrapherTakeDrawnPoints)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
