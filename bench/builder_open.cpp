// Opening an exercise in the builder's main window loads it, lays its frames out as
// editors with the objects' live controls and takes the snapshot the discard check
// compares with. On a 200 KB exercise an author expects it in under 150 ms, and
// twice as long an exercise should take about twice as long, not four times.
//
// In a window on the screen the editor is shown while it fills: each answer field
// then receives the resize it had while hidden, and the open is over once the events
// it left are handled. That should grow the same way, to 3.2 MB.
//
// The player's roads through long text grow the same way: a guided exercise played to
// its end, each step's field answered (twice the steps, about twice the time), and one
// step showing many fields at once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "answers/input_field_controls.h"
#include "bench/builder_bench.h"
#include "builder/main_form.h"
#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "host/library_startup.h"
#include "platform/ui/scripted_presenter.h"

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

// Sizes in KB, each twice the one before, so that each step of the curve is a doubling.
void doublingSizes(benchmark::internal::Benchmark* bench) {
  for (int size = 50; size <= 3200; size *= 2) bench->Arg(size);
}

void BM_BuilderOpen(benchmark::State& state) { openRepeatedly(state, false); }
BENCHMARK(BM_BuilderOpen)->Apply(doublingSizes)->Unit(benchmark::kMillisecond);

void BM_BuilderOpenShown(benchmark::State& state) { openRepeatedly(state, true); }
BENCHMARK(BM_BuilderOpenShown)->Apply(doublingSizes)->Unit(benchmark::kMillisecond);

// The field shown last: the one the current step waits for.
krv::TKRVEqEditorField* lastField(krv::TKRVProblem& problem) {
  krv::TKRVObjectManager& objects = problem.ObjectManager();
  const int count = objects.ControlCount();
  return count ? dynamic_cast<krv::TKRVEqEditorField*>(objects.Controls(count - 1)->control.data()) : nullptr;
}

void BM_PlayGuidedToEnd(benchmark::State& state) {
  krv::ui::ScriptedPresenter presenter;
  krv::ui::PresenterScope scope(presenter);
  auto panel = krv::bench::previewPanel();
  const int steps = static_cast<int>(state.range(0));
  const QByteArray bytes = krv::bench::guidedExercise(steps);
  krv::TKRVProblem* problem = nullptr;
  for (auto _ : state) {
    krv::bench::loadInto(*panel, bytes);
    problem = &panel->Problem();
    for (int i = 1; i <= steps; ++i) {
      krv::TKRVEqEditorField* field = lastField(*problem);
      if (!field) break;
      field->SetText(QString::number(i));
      panel->CheckAnswer();
      QCoreApplication::sendPostedEvents();
    }
  }
  if (!problem || problem->ExerciseState() != krv::esComplete) state.SkipWithError("the exercise was not played to its end");
}
BENCHMARK(BM_PlayGuidedToEnd)->Arg(150)->Arg(300)->Arg(600)->Arg(1200)->Arg(2400)->Unit(benchmark::kMillisecond);

void BM_PlayStepOfManyFields(benchmark::State& state) {
  krv::ui::ScriptedPresenter presenter;
  krv::ui::PresenterScope scope(presenter);
  auto panel = krv::bench::previewPanel();
  const int fields = static_cast<int>(state.range(0));
  const QByteArray bytes = krv::bench::playerExercise(fields, fields, 0);
  for (auto _ : state) {
    krv::bench::loadInto(*panel, bytes);
    krv::bench::settle();
  }
  if (panel->Problem().ObjectManager().ControlCount() < fields) state.SkipWithError("the fields were not shown");
}
BENCHMARK(BM_PlayStepOfManyFields)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
