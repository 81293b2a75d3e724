// Every new or loaded exercise registers the 44 built-in models and checks their 20
// formulas, so creating an empty exercise should stay well under a millisecond. A model
// call costs one evaluation of the formula's tree (a 13-argument $Demand in a few
// microseconds); a rate model runs the secant solver, which should settle in under 20 µs
// for an ordinary annuity.
#include <benchmark/benchmark.h>

#include "document/problem.h"
#include "document/stand_in_object.h"
#include "expr/expression.h"
#include "expr/expression_services.h"

namespace {

void startUp() {
  static const bool started = [] {
    krv::registerStandInObjects();
    krv::registerExpressionServices();
    return true;
  }();
  (void)started;
}

void BM_NewExerciseWithModels(benchmark::State& state) {
  startUp();
  for (auto _ : state) {
    krv::TKRVProblem problem;
    benchmark::DoNotOptimize(&problem);
  }
}
BENCHMARK(BM_NewExerciseWithModels)->Unit(benchmark::kMicrosecond);

void BM_ModelCall(benchmark::State& state, const char* text) {
  startUp();
  krv::TKRVProblem problem;
  krv::TKRVExpression holder(&problem, QString::fromLatin1(text));
  holder.Evaluate();
  for (auto _ : state) benchmark::DoNotOptimize(holder.Evaluate());
}
BENCHMARK_CAPTURE(BM_ModelCall, Demand, "$Demand(1,10,0,0,0,0,0,0,0,0,2,0,0)")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ModelCall, CeilingPF100, "$CeilingPF(FillArray(100,1),7)")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ModelCall, IRRannuity, "$IRRannuity(1000,100,20)")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ModelCall, StdDev100, "$StdDev(FillArray(100,1))")->Unit(benchmark::kMicrosecond);

}  // namespace
