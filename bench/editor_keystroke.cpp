// One typed character (and its deletion) in a formula editor, from the key event to
// the re-laid-out and repainted editor, on formulas of about 10, 200 and 1,000 nodes.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include "equation/formula_editor.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// A sum of `terms` fractions with powers, square and cube roots: about 20 nodes each.
QString SumOfFractions(int terms) {
  QStringList parts;
  for (int i = 0; i < terms; ++i) {
    parts << QStringLiteral("@DIV{x^{%1}+@RT{y}-1;@RT{z;3}+2}").arg(i + 2);
  }
  return parts.join(u'+');
}

void Press(QWidget& widget, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &press);
}

void TypeAndDelete(benchmark::State& state, const QString& markup) {
  App();
  krv::TQXEqEditor editor;
  editor.SetAutoSize(true);
  editor.SetText(markup);
  editor.SetCaret(&editor.EqDocument(), editor.EqDocument().CaretCount());
  QImage target(editor.size() + QSize(200, 100), QImage::Format_RGB32);
  for (auto _ : state) {
    Press(editor, Qt::Key_A, QStringLiteral("a"));
    editor.render(&target);
    Press(editor, Qt::Key_Backspace, QString());
    editor.render(&target);
  }
  // Two keystrokes an iteration.
  state.SetItemsProcessed(state.iterations() * 2);
}

void BM_KeystrokeSmallFormula(benchmark::State& state) { TypeAndDelete(state, QStringLiteral("x^{2}+1")); }
void BM_Keystroke200Nodes(benchmark::State& state) { TypeAndDelete(state, SumOfFractions(10)); }
void BM_Keystroke1000Nodes(benchmark::State& state) { TypeAndDelete(state, SumOfFractions(50)); }

BENCHMARK(BM_KeystrokeSmallFormula)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke200Nodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke1000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
