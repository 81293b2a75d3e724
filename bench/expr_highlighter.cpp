// The Edit Expression dialog recolours its text line by line as the author types. A
// user expects recolouring never to lag typing: tokenising 1 MB of expression text
// line by line, with the comment range carried from line to line, should take under
// 50 ms.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "builder/expr_highlighter.h"

namespace {

QStringList ExpressionLines(qsizetype minimumSize) {
  const QStringList samples{
      QStringLiteral("~total + @S1.output * $PV(0.1, 2, 100) / 3.25"),
      QStringLiteral("IFTHEN(~a > 2 and not ~b, \"large\", \"small\") { a comment"),
      QStringLiteral("that goes on } IsLine and HasSlope(~m) or PassesThrough(1.5, -2)"),
      QStringLiteral("/* a C comment */ ROUND(SQRT(~x^2 + ~y^2), 3) - MidPt.x"),
      QStringLiteral("\tx2 + 'quoted' - [1, 2, 3] * ~arr[2] + XMaxEndPt.y"),
  };
  QStringList lines;
  qsizetype size = 0;
  for (int i = 0; size < minimumSize; ++i) {
    lines << samples[i % samples.size()];
    size += lines.back().size() * 2;  // bytes of UTF-16 text
  }
  return lines;
}

void BM_TokeniseLines(benchmark::State& state) {
  const QStringList lines = ExpressionLines(state.range(0) * 1024);
  long long tokens = 0;
  for (auto _ : state) {
    krv::TKRVSDGEditorSyn syn;
    tokens = 0;
    int number = 0;
    for (const QString& line : lines) {
      syn.SetLine(line, number++);
      for (; !syn.GetEol(); syn.Next()) ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetLabel(std::to_string(lines.size()) + " lines, " + std::to_string(tokens) + " tokens");
}
BENCHMARK(BM_TokeniseLines)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
