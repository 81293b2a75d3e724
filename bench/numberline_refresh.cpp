// A 600-pixel number line with 10 intervals (half in interval notation, with end labels)
// and a student's point: rebuilding it from new values and painting it, what every
// refresh of the exercise does, should fit in one frame (16 ms).
#include <benchmark/benchmark.h>

#include "bench_engine.h"
#include "charts/number_line.h"
#include "charts/number_line_control.h"
#include "charts/number_line_cursor.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "richtext_bench.h"

namespace {

using krv::bench::richTextApplication;

QByteArray exercise() {
  QString plots;
  for (int i = 0; i < 10; ++i)
    plots += QStringLiteral("<plot linecolor=\"clBlue\" min=\"~a+%1\" max=\"~a+%2\" mininclude=\"1\" minshowlabel=\"1\" "
                            "maxshowlabel=\"1\"%3/>")
                 .arg(i * 2 - 10)
                 .arg(i * 2 - 9)
                 .arg(i % 2 ? QStringLiteral(" intervalnotation=\"1\"") : QString());
  const QString objects =
      QStringLiteral("<var name=\"a\" type=\"int\"><constraint><limits><limit type=\"ge\">0</limit>"
                     "<limit type=\"le\">1</limit></limits></constraint></var>"
                     "<NumberLine name=\"X1\"><axis labelspacing=\"2\" min=\"-12\" max=\"12\" tickspacing=\"0.5\"/>") +
      plots +
      QStringLiteral("</NumberLine><nlcursor name=\"NC1\" graph=\"X1\" show=\"1\" increment=\"0.25\">"
                     "<points><pt x=\"1\"/></points></nlcursor>");
  return ("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects>" + objects + "</objects></krv>").toUtf8();
}

QWidget* place(krv::TKRVProblem& problem, krv::rt::RichView& view, const QString& name) {
  QString stored = name;
  QWidget* control = problem.ObjectManager().CreateObjectControl(view, stored, {});
  auto item = std::make_unique<krv::rt::ControlItem>(control);
  item->text = stored;
  view.document().append(std::move(item));
  problem.ObjectManager().RefreshControls(view, control);
  return control;
}

void RefreshAndPaint600PxLine(benchmark::State& state) {
  richTextApplication();
  krv::bench::registerEngineOnce();
  krv::TKRVProblem problem;
  problem.LoadFromBytes(exercise());
  krv::rt::RichView view;
  view.setStyles(problem.SharedStyleSheet());
  auto* line = dynamic_cast<krv::TQXNumberLine*>(place(problem, view, QStringLiteral("X1")));
  place(problem, view, QStringLiteral("NC1"));
  line->resize(600, line->height());
  krv::rt::ControlItem* item = view.controlItemOf(line);
  krv::TKRVNamedObject& object = *problem.FindObject(QStringLiteral("X1"));
  for (auto _ : state) {
    object.UpdateRVItem(view, *item);
    line->resize(600, line->height());
    benchmark::DoNotOptimize(line->Render().constBits());
  }
  state.counters["intervals"] = line->GetPlotCount();
  state.counters["blobs"] = line->GetBlobCount();
}
BENCHMARK(RefreshAndPaint600PxLine)->Unit(benchmark::kMillisecond);

}  // namespace
