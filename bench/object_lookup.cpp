// Finding objects by name: every "~" reference in text and every variable an
// expression reads goes through FindObject, and every object the author inserts
// asks for a UniqueName. In an exercise of 500 objects each lookup should stay
// under a microsecond.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "document/object_manager.h"
#include "document/problem.h"
#include "document/stand_in_object.h"

namespace {

constexpr int kObjects = 500;

// An exercise of 250 variables V1..V250 and 250 answer fields S1..S250.
krv::TKRVProblem& exercise() {
  static krv::TKRVProblem problem;
  static const bool filled = [] {
    krv::registerStandInObjects();
    for (int i = 0; i < kObjects / 2; ++i) {
      problem.ObjectManager().NewVariable();
      problem.ObjectManager().NewInputField();
    }
    return true;
  }();
  (void)filled;
  return problem;
}

// References as text holds them: names in any letter case, some with a property.
QStringList references() {
  QStringList list;
  for (int i = 1; i <= kObjects / 2; i += 7) {
    list << QStringLiteral("V%1").arg(i) << QStringLiteral("s%1.output").arg(i) << QStringLiteral("v%1.unf").arg(i);
  }
  list << QStringLiteral("Q9") << QStringLiteral("nothing.here");
  return list;
}

void BM_FindObject(benchmark::State& state) {
  const krv::TKRVObjectManager& manager = exercise().ObjectManager();
  const QStringList names = references();
  qsizetype i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(manager.FindObject(names[i]));
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_FindObject);

// "V" tries V1..V251: 251 lookups per call. The counter gives the time of one.
void BM_UniqueNameAfterAllTaken(benchmark::State& state) {
  const krv::TKRVObjectManager& manager = exercise().ObjectManager();
  for (auto _ : state) benchmark::DoNotOptimize(manager.UniqueName(QStringLiteral("V")));
  state.counters["per_lookup"] = benchmark::Counter(static_cast<double>(state.iterations()) * (kObjects / 2 + 1),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UniqueNameAfterAllTaken)->Unit(benchmark::kMicrosecond);

// A kind the exercise does not have yet: one lookup.
void BM_UniqueNameOfANewKind(benchmark::State& state) {
  const krv::TKRVObjectManager& manager = exercise().ObjectManager();
  for (auto _ : state) benchmark::DoNotOptimize(manager.UniqueName(QStringLiteral("TF")));
}
BENCHMARK(BM_UniqueNameOfANewKind);

}  // namespace
