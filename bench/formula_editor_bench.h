// What the formula-editor benchmarks share: an offscreen application and the test formula.
#pragma once

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QStringList>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "bench/bench_application.h"

namespace krv::bench {

inline QApplication& EditorApp() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return benchApplication("bench");
}

// A sum of `terms` fractions with powers, square and cube roots: about 20 nodes each.
inline QString SumOfFractions(int terms) {
  QStringList parts;
  for (int i = 0; i < terms; ++i) {
    parts << QStringLiteral("@DIV{x^{%1}+@RT{y}-1;@RT{z;3}+2}").arg(i + 2);
  }
  return parts.join(u'+');
}

inline void Press(QWidget& widget, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &press);
}

// Each iteration types `key` at the caret and deletes it with Backspace, each key
// followed by the repaint into `target`.
inline void TypeAndDeleteKeys(benchmark::State& state, QWidget& editor, QImage& target, int key,
                              const QString& text) {
  for (auto _ : state) {
    Press(editor, key, text);
    editor.render(&target);
    Press(editor, Qt::Key_Backspace, QString());
    editor.render(&target);
  }
  // Two keystrokes an iteration.
  state.SetItemsProcessed(state.iterations() * 2);
}

}  // namespace krv::bench
