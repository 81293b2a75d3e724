// What the formula-editor benchmarks share: an offscreen application and the test formula.
#pragma once

#include <QApplication>
#include <QStringList>

namespace krv::bench {

inline QApplication& EditorApp() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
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
