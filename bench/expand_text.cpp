// Expanding "~" references: every message, label and formula of an exercise is
// expanded before it is shown, many of them at every display. A 10 KB text with
// 200 references to 200 variables should expand in well under a millisecond.
#include <benchmark/benchmark.h>

#include <QString>

#include "bench/bench_variable.h"
#include "core/variant.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/stand_in_object.h"

namespace {

constexpr int kObjects = 200;

krv::TKRVProblem& exercise() {
  static krv::TKRVProblem problem;
  static const bool filled = [] {
    krv::registerStandInObjects();
    for (int i = 1; i <= kObjects; ++i) {
      krv::RegisterObjectFactory(krv::ObjectKind::Variable,
                                 [i] { return std::make_unique<krv::bench::BenchVariable>(i * 1.25); });
      problem.ObjectManager().NewVariable();
    }
    return true;
  }();
  (void)filled;
  return problem;
}

// About 10 KB: 200 references in the three forms, with ordinary text between.
QString text() {
  QString result;
  for (int i = 1; i <= kObjects; ++i) {
    result += QStringLiteral("Item %1 costs ").arg(i);
    if (i % 3 == 0) {
      result += QStringLiteral("~[V%1.unf]").arg(i);
    } else if (i % 3 == 1) {
      result += QStringLiteral("~V%1").arg(i);
    } else {
      result += QStringLiteral("~V%1.unf").arg(i);
    }
    result += QStringLiteral(" dollars before all taxes.\r\n");
  }
  return result;
}

void BM_ExpandText(benchmark::State& state) {
  krv::TKRVProblem& problem = exercise();
  const QString source = text();
  state.counters["chars"] = static_cast<double>(source.size());
  for (auto _ : state) benchmark::DoNotOptimize(problem.ExpandText(source));
}
BENCHMARK(BM_ExpandText)->Unit(benchmark::kMicrosecond);

// The same text without any reference: the common case of plain messages.
void BM_ExpandTextWithoutReferences(benchmark::State& state) {
  krv::TKRVProblem& problem = exercise();
  const QString source = QString(text()).replace(u'~', u'-');
  for (auto _ : state) benchmark::DoNotOptimize(problem.ExpandText(source));
}
BENCHMARK(BM_ExpandTextWithoutReferences)->Unit(benchmark::kMicrosecond);

}  // namespace

// Brackets left open, "~[x" again and again, as a value repeated over levels of
// references makes them: each is measured by its own name, so the work grows with the
// text, as it does for the peer below whose brackets are closed.
void BM_ExpandBracketsLeftOpen(benchmark::State& state) {
  krv::TKRVProblem& problem = exercise();
  const QString source = QStringLiteral("~[x").repeated(state.range(0));
  state.counters["chars"] = static_cast<double>(source.size());
  for (auto _ : state) benchmark::DoNotOptimize(problem.ExpandText(source));
}
BENCHMARK(BM_ExpandBracketsLeftOpen)->RangeMultiplier(2)->Range(8192, 65536)->Unit(benchmark::kMillisecond);

void BM_ExpandBracketsClosed(benchmark::State& state) {
  krv::TKRVProblem& problem = exercise();
  const QString source = QStringLiteral("~[x]").repeated(state.range(0));
  state.counters["chars"] = static_cast<double>(source.size());
  for (auto _ : state) benchmark::DoNotOptimize(problem.ExpandText(source));
}
BENCHMARK(BM_ExpandBracketsClosed)->RangeMultiplier(2)->Range(8192, 65536)->Unit(benchmark::kMillisecond);
