// A time line of 10 rows by 20 columns: every cell a "~" reference, an expression or
// markup, one array per series. Evaluating its cells and laying it out again (what a
// refresh does with new values) should take well under 20 ms.
#include <benchmark/benchmark.h>

#include "answers/timeline.h"
#include "answers/timeline_control.h"
#include "bench_engine.h"
#include "document/problem.h"
#include "platform/richtext/rich_view.h"
#include "richtext_bench.h"

namespace {

using krv::bench::richTextApplication;

QByteArray exercise() {
  QString series;
  QString periods = QStringLiteral("<periods label=\"Year\">");
  for (int column = 1; column < 20; ++column) periods += QStringLiteral("<data value=\"%1\"/>").arg(column - 1);
  periods += QStringLiteral("</periods>");
  for (int row = 1; row < 10; ++row) {
    series += QStringLiteral("<dataseries label=\"Series %1\"><data value=\"[~A, ~A + %1, ~A * %1]\"/>").arg(row);
    for (int column = 4; column < 20; ++column) {
      const int kind = column % 3;
      const QString cell = kind == 0   ? QStringLiteral("~A * %1").arg(column)
                           : kind == 1 ? QStringLiteral("@DIV{%1;~A}").arg(column)
                                       : QStringLiteral("%1.5").arg(column);
      series += QStringLiteral("<data value=\"%1\"/>").arg(cell);
    }
    series += QStringLiteral("</dataseries>");
  }
  const QString objects =
      QStringLiteral("<var name=\"A\" type=\"int\"><constraint><limits><limit type=\"ge\">2</limit>"
                     "<limit type=\"le\">9</limit></limits></constraint></var>"
                     "<Timeline name=\"TL1\" datarows=\"10\" datacols=\"20\">") +
      periods + series + QStringLiteral("</Timeline>");
  return ("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects>" + objects + "</objects></krv>").toUtf8();
}

void EvaluateAndLayOut10By20(benchmark::State& state) {
  richTextApplication();
  krv::bench::registerEngineOnce();
  krv::TKRVProblem problem;
  problem.LoadFromBytes(exercise());
  krv::rt::RichView view;
  view.setStyles(problem.SharedStyleSheet());
  QWidget* control = problem.CreateObjectControlFor(view, QStringLiteral("TL1"));
  krv::TKRVNamedObject& timeline = *problem.FindObject(QStringLiteral("TL1"));
  for (auto _ : state) {
    int offset = 0;
    timeline.RefreshControl(view, control, offset);
    benchmark::DoNotOptimize(control->width());
  }
  const auto& grid = dynamic_cast<krv::TKRVTimelineControl&>(*control);
  state.counters["columns"] = grid.ColCount();
  state.counters["rows"] = grid.RowCount();
}
BENCHMARK(EvaluateAndLayOut10By20)->Unit(benchmark::kMillisecond);

}  // namespace
