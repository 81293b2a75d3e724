// A full repaint of a 525 x 570 graph with 20 drawn lines, each with a typeset formula
// label dragged away from its line (so a leader line is drawn), and 5 text objects: it
// must fit in one frame (target: under 16 ms), so that a labelled drawing redraws at
// once while its labels are dragged.
#include <benchmark/benchmark.h>

#include "bench/formula_editor_bench.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_text_objects.h"

namespace {

using namespace krv;

void GraphLabelsRepaint(benchmark::State& state) {
  bench::EditorApp();
  TQXXYGraph graph;
  graph.resize(525, 570);
  graph.SetShowGrid(true);
  TGraphObjectFactory factory;
  TGraphManager manager(&graph, &factory);
  manager.FormulaLabels = true;
  for (int i = 0; i < 20; ++i) {
    const double x = -9 + (i % 5) * 4, y = -8 + (i / 5) * 4.5;
    IEditableGraphObject* line = factory.CreateObject(&graph, gkLine);
    line->AddPoint().SetXY({x, y});
    line->AddPoint().SetXY({x + 2, y + 1});
    line->SetColor(factory.GetObjectColor(line));
    line->SetLabelText(&manager, QStringLiteral("y=@DIV{%1;x+%2}").arg(i + 1).arg(i % 3));
    auto* label = dynamic_cast<TGraphObjectLabel*>(line->GetLabel());
    label->GetPoint(0).SetXY({x + 3, y + 2.5});
  }
  for (int i = 0; i < 5; ++i) {
    IEditableGraphObject* text = factory.CreateObject(&graph, gkText);
    text->AddPoint().SetXY({-8.0 + 4 * i, 9});
    static_cast<TGraphTextObject*>(text->GetGraphPart())->SetText(QStringLiteral("Text %1").arg(i));
  }
  graph.RebuildPicture();
  for (auto _ : state) {
    graph.NeedsRepaint = true;
    graph.RebuildPicture();
    benchmark::DoNotOptimize(graph.Picture().Image().constBits());
  }
}
BENCHMARK(GraphLabelsRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
