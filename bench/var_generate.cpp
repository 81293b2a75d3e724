// Value generation: an exercise is generated on every load and every new attempt,
// so a typical 30-variable exercise should take at most 2 ms; a variable that can
// never be satisfied (50 passes of 50 draws) at most 100 ms; and a relative-prime
// rule that nothing meets at most 10 ms per pass. A cycle of 1,000 variables is reported
// well under a second.
#include <benchmark/benchmark.h>

#include <QString>

#include "core/random.h"
#include "document/problem.h"
#include "document/stand_in_object.h"
#include "document/value_generation.h"
#include "expr/expression_services.h"
#include "expr/variable.h"

namespace {

void registerOnce() {
  static const bool registered = [] {
    krv::registerStandInObjects();
    krv::registerExpressionServices();
    krv::registerVariableObjects();
    return true;
  }();
  (void)registered;
}

void load(krv::TKRVProblem& problem, const QString& objects) {
  registerOnce();
  problem.LoadFromBytes(("<krv><objects>" + objects + "</objects></krv>").toUtf8());
}

// Thirty variables of six kinds, five of each: limits, formats, inclusions with
// exclusions, two groups and relative primes.
QString thirtyVariables() {
  QString objects;
  for (int i = 0; i < 5; ++i) {
    objects += QStringLiteral(
                   R"(<var name="I%1" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">100</limit></limits></constraint></var>)"
                   R"(<var name="R%1" type="real" format="$#,###.##"><constraint><limits><limit type="ge">~I%1</limit><limit type="lt">~I%1+1000</limit></limits></constraint></var>)"
                   R"(<var name="E%1" type="int"><constraint><incl><expr>2</expr><expr>3</expr><expr>5</expr><expr>7</expr><expr>~I%1</expr></incl><excl><expr>3</expr></excl></constraint></var>)"
                   R"(<var name="G%1" type="int" group="G"><constraint><incl><expr>10</expr><expr>20</expr><expr>30</expr></incl></constraint></var>)"
                   R"(<var name="T%1" type="text" group="H"><constraint><incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl><excl><expr>'d'</expr></excl></constraint></var>)"
                   R"(<var name="P%1" type="int"><constraint><limits><limit type="ge">2</limit><limit type="le">500</limit></limits><rprime>30</rprime></constraint></var>)")
                   .arg(i);
  }
  return objects;
}

void BM_GenerateThirtyVariables(benchmark::State& state) {
  krv::TKRVProblem problem;
  load(problem, thirtyVariables());
  krv::SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
}
BENCHMARK(BM_GenerateThirtyVariables)->Unit(benchmark::kMillisecond);

void BM_AlwaysFailingVariable(benchmark::State& state) {
  krv::TKRVProblem problem;
  load(problem, R"(<var name="V1" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">2</limit></limits>)"
                R"(<excl><expr>1</expr><expr>2</expr></excl></constraint></var>)");
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
}
BENCHMARK(BM_AlwaysFailingVariable)->Unit(benchmark::kMillisecond);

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

}  // namespace
