// What the formula-editor benchmarks share: an offscreen application and the test formula.
#pragma once

#include <QApplication>
#include <QStringList>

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

}  // namespace krv::bench
