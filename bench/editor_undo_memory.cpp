// The memory the formula editor's undo stack holds after 1,000 single edits of a formula
// of about 500 nodes. The stack keeps a whole-document snapshot per step and has no cap,
// so this is the figure that grows with a long editing session. Reported as counters:
// the heap bytes the stack holds in all and per step.
#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench/formula_editor_bench.h"
#include "equation/formula_editor.h"

namespace {

using krv::bench::SumOfFractions;

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_UndoStackAfterThousandEdits(benchmark::State& state) {
  krv::bench::EditorApp();
  constexpr int kEdits = 1000;
  double bytesHeld = 0;
  int steps = 0;
  for (auto _ : state) {
    krv::TQXEqEditor editor;
    editor.SetText(SumOfFractions(25));
    editor.SetCaret(&editor.EqDocument(), editor.EqDocument().CaretCount());
    // An operator is a step of its own: every key press below takes one snapshot.
    for (int i = 0; i < kEdits; ++i) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
      QApplication::sendEvent(&editor, &press);
    }
    steps = editor.UndoCount();
    const QString edited = editor.Text();
    malloc_trim(0);
    const std::size_t withStack = HeapInUse();
    // The same formula again without the stack: what is left is what the stack held.
    editor.Clear();
    editor.SetText(edited);
    malloc_trim(0);
    const std::size_t withoutStack = HeapInUse();
    bytesHeld = static_cast<double>(withStack) - static_cast<double>(withoutStack);
  }
  state.counters["undo_steps"] = steps;
  state.counters["stack_MiB"] = bytesHeld / (1024.0 * 1024.0);
  state.counters["bytes_per_step"] = steps > 0 ? bytesHeld / steps : 0;
}

BENCHMARK(BM_UndoStackAfterThousandEdits)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
