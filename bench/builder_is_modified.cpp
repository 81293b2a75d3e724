// The builder's discard check writes the whole exercise and compares it with the
// snapshot of the last load or save. An author waits for it at every New, Open, Close
// and Exit: on a 200 KB exercise it should take under 30 ms, on 1 MB under 150 ms.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/builder_bench.h"
#include "builder/problem_edit.h"
#include "host/library_startup.h"

namespace {

void BM_IsModified(benchmark::State& state) {
  krv::bench::playerApplication();
  static krv::LibraryStartup startup(7);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("generated.krvex"));
  QByteArray bytes;
  if (!krv::bench::writeAuthoredExercise(path, state.range(0) * 1024, bytes)) {
    state.SkipWithError("cannot write the exercise");
    return;
  }
  krv::TfrmProblemEdit surface;
  surface.LoadFromFile(path);
  bool modified = false;
  for (auto _ : state) {
    modified = surface.IsModified();
    benchmark::DoNotOptimize(modified);
  }
  if (modified) state.SkipWithError("the freshly loaded exercise counts as modified");
  state.SetLabel(QByteArray::number(bytes.size() / 1024).toStdString() + " KB");
}
BENCHMARK(BM_IsModified)->Arg(200)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
