// Opening an exercise in the builder's main window loads it, lays its frames out as
// editors with the objects' live controls and takes the snapshot the discard check
// compares with. On a 200 KB exercise an author expects it in under 150 ms, and
// twice as long an exercise should take about twice as long, not four times.
//
// In a window on the screen the editor is shown while it fills: each answer field
// then receives the resize it had while hidden, and the open is over once the events
// it left are handled. That should grow the same way.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench/builder_bench.h"
#include "builder/main_form.h"
#include "host/library_startup.h"

namespace {

void openRepeatedly(benchmark::State& state, bool shown) {
  krv::bench::playerApplication();
  static krv::LibraryStartup startup(7);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("generated.krvex"));
  QByteArray bytes;
  if (!krv::bench::writeAuthoredExercise(path, state.range(0) * 1024, bytes)) {
    state.SkipWithError("cannot write the exercise");
    return;
  }
  krv::TfrmMain form;
  form.OnDownloadFile = [](const QString& name) { return name; };
  if (shown) {
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();
  }
  for (auto _ : state) {
    form.OpenFromSource(path, false);
    // What the event loop does before the author sees the text: the new controls'
    // polish and the layout left for later. Left waiting, these events would also
    // make the next opening's end of the old text search them once per control.
    QCoreApplication::sendPostedEvents();
    if (shown) QApplication::processEvents();
    benchmark::DoNotOptimize(form.Problem());
  }
  if (!form.Problem() || form.IsModified()) state.SkipWithError("the exercise did not open unchanged");
  state.SetLabel(QByteArray::number(bytes.size() / 1024).toStdString() + " KB");
}

void BM_BuilderOpen(benchmark::State& state) { openRepeatedly(state, false); }
BENCHMARK(BM_BuilderOpen)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_BuilderOpenShown(benchmark::State& state) { openRepeatedly(state, true); }
BENCHMARK(BM_BuilderOpenShown)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
