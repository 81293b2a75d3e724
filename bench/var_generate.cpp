// Value generation: an exercise is generated on every load and every new attempt,
// so a typical 30-variable exercise should take at most 40 µs (a plain loop drawing
// the same numbers runs beside it); a variable that can never be satisfied (50 passes
// of 50 draws) at most 100 ms; and a relative-prime rule that nothing meets at most
// 10 ms per pass. A cycle of 1,000 variables is reported well under a second, and
// every variable of a cycle of 1,100 well under 0.1 s.
#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

#include "bench/bench_engine.h"
#include "core/random.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "expr/variable.h"

namespace {

void load(krv::TKRVProblem& problem, const QString& objects) {
  krv::bench::registerEngineOnce();
  problem.LoadFromBytes(("<krv><objects>" + objects + "</objects></krv>").toUtf8());
}

void BM_GenerateThirtyVariables(benchmark::State& state) {
  // Thirty variables of six kinds, five of each: limits, formats, inclusions with
  // exclusions under a condition, two groups and relative primes.
  krv::TKRVProblem problem;
  krv::bench::registerEngineOnce();
  problem.LoadFromFile(KRV_SOURCE_DIR "/examples/variables-30.krvex");
  if (problem.ObjectManager().ObjectCount() != 30) return state.SkipWithError("examples/variables-30.krvex not read");
  krv::SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
}
BENCHMARK(BM_GenerateThirtyVariables)->Unit(benchmark::kMicrosecond);

// The yardstick: thirty numbers drawn from the same generator in a plain loop.
void BM_PlainLoopThirtyNumbers(benchmark::State& state) {
  krv::SeedRandom(1);
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) benchmark::DoNotOptimize(krv::RandomInt(100) + 1);
  }
}
BENCHMARK(BM_PlainLoopThirtyNumbers)->Unit(benchmark::kMicrosecond);

// The same numbers drawn and written as text, as every generated value is shown: a
// yardstick that does the least work generation must do for each value.
void BM_PlainLoopThirtyNumbersAsText(benchmark::State& state) {
  krv::SeedRandom(1);
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) benchmark::DoNotOptimize(QString::number(krv::RandomInt(100) + 1));
  }
}
BENCHMARK(BM_PlainLoopThirtyNumbersAsText)->Unit(benchmark::kMicrosecond);

void BM_AlwaysFailingVariable(benchmark::State& state) {
  krv::TKRVProblem problem;
  load(problem, R"(<var name="V1" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">2</limit></limits>)"
                R"(<excl><expr>1</expr><expr>2</expr></excl></constraint></var>)");
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
}
BENCHMARK(BM_AlwaysFailingVariable)->Unit(benchmark::kMillisecond);

// A prime drawn from 2 to 9,000 (over a thousand candidates) with two exclusions: a
// draw costs about what a plain number's does, however many primes the range holds.
void BM_PrimeVariable(benchmark::State& state) {
  krv::TKRVProblem problem;
  load(problem, R"(<var name="V1" type="int"><constraint prime="1"><limits><limit type="ge">2</limit>)"
                R"(<limit type="le">9000</limit></limits><excl><expr>2</expr><expr>8999</expr></excl></constraint></var>)");
  krv::SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
}
BENCHMARK(BM_PrimeVariable)->Unit(benchmark::kMicrosecond);

// One pass of a variable whose relative-prime rule nothing in its range meets.
void BM_RelativePrimeWithNothingAcceptable(benchmark::State& state) {
  krv::TKRVProblem problem;
  load(problem, R"(<var name="V1" type="int"><constraint><limits><limit type="ge">-10000</limit><limit type="le">10000</limit></limits>)"
                R"(<rprime>0</rprime><excl><expr>1</expr><expr>-1</expr></excl></constraint></var>)");
  auto* variable = dynamic_cast<krv::TKRVVariable*>(problem.FindObject("V1"));
  for (auto _ : state) {
    variable->Rerandomize();
    try {
      variable->Calculate();
    } catch (const std::exception&) {
    }
  }
}
BENCHMARK(BM_RelativePrimeWithNothingAcceptable)->Unit(benchmark::kMillisecond);

// Each variable's lower limit is the next one's value, and the last reads the first.
void BM_ThousandVariableCycle(benchmark::State& state) {
  QString objects;
  for (int i = 0; i < 1000; ++i) {
    objects += QStringLiteral(R"(<var name="V%1" type="int"><constraint><limits><limit type="ge">~V%2</limit>)"
                              R"(<limit type="le">10</limit></limits></constraint></var>)")
                   .arg(i)
                   .arg((i + 1) % 1000);
  }
  krv::TKRVProblem problem;
  load(problem, objects);
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
}
BENCHMARK(BM_ThousandVariableCycle)->Unit(benchmark::kMillisecond);

// Each of 1,100 variables includes "~next*2-1", the last reading the first: the pass
// fails on the cycle, then every variable is read once, as a player showing them all
// does; each must be reported as circular without walking the cycle again.
void BM_InclusionCycleReadByEveryVariable(benchmark::State& state) {
  constexpr int kCount = 1100;
  QString objects;
  for (int i = 0; i < kCount; ++i) {
    objects += QStringLiteral(R"(<var name="V%1" type="int"><constraint><incl><expr>~V%2*2-1</expr></incl>)"
                              R"(</constraint></var>)")
                   .arg(i)
                   .arg((i + 1) % kCount);
  }
  krv::TKRVProblem problem;
  load(problem, objects);
  std::vector<krv::TKRVVariable*> variables;
  for (int i = 0; i < kCount; ++i)
    variables.push_back(dynamic_cast<krv::TKRVVariable*>(problem.FindObject(QStringLiteral("V%1").arg(i))));
  int circular = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(krv::GenerateValues(problem));
    circular = 0;
    for (krv::TKRVVariable* variable : variables) {
      try {
        variable->Calculate();
      } catch (const krv::TKRVCircularReferenceException&) {
        ++circular;
      }
    }
  }
  if (circular != kCount) state.SkipWithError("not every variable was reported circular");
}
BENCHMARK(BM_InclusionCycleReadByEveryVariable)->Unit(benchmark::kMillisecond);

}  // namespace
