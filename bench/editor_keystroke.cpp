// One typed character (and its deletion) in a formula editor, from the key event to
// the re-laid-out and repainted editor, on formulas of about 10, 200 and 1,000 nodes.
#include <QImage>
#include <benchmark/benchmark.h>

#include "bench/formula_editor_bench.h"
#include "equation/formula_editor.h"

namespace {

using krv::bench::SumOfFractions;

void TypeAndDelete(benchmark::State& state, const QString& markup) {
  krv::bench::EditorApp();
  krv::TQXEqEditor editor;
  editor.SetAutoSize(true);
  editor.SetText(markup);
  editor.SetCaret(&editor.EqDocument(), editor.EqDocument().CaretCount());
  QImage target(editor.size() + QSize(200, 100), QImage::Format_RGB32);
  krv::bench::TypeAndDeleteKeys(state, editor, target, Qt::Key_A, QStringLiteral("a"));
}

void BM_KeystrokeSmallFormula(benchmark::State& state) { TypeAndDelete(state, QStringLiteral("x^{2}+1")); }
void BM_Keystroke200Nodes(benchmark::State& state) { TypeAndDelete(state, SumOfFractions(10)); }
void BM_Keystroke1000Nodes(benchmark::State& state) { TypeAndDelete(state, SumOfFractions(50)); }

BENCHMARK(BM_KeystrokeSmallFormula)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke200Nodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke1000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
