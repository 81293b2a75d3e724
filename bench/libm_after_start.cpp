// The C library's mathematics after the application object is made, as the programs and
// every benchmark make it: Qt's start-up leaves the vector registers' upper halves in use,
// which makes each later sin, cos, exp and log wait on them, unless they are cleared after
// it. Forty variables of sin, cos, exp and ln should generate within 1.25 times the same
// forty with + and * (the peer, in the same run), and one sin cost what it costs before
// the application is made (the plain loop, measured before it).
#include <benchmark/benchmark.h>

#include <QString>
#include <chrono>
#include <cmath>

#include "bench/bench_application.h"
#include "bench/bench_engine.h"
#include "core/random.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "platform/vector_state.h"

namespace {

// A sin at every step, the input moved by the result before (as a plot's samples or a
// generation's draws follow one another).
double sinLoop(int count) {
  double x = 0.5;
  for (int i = 0; i < count; ++i) x = std::sin(x + 1.0);
  return x;
}

// Nanoseconds of one sin before the application is made: taken as the program starts.
const double kSinBeforeStart = [] {
  constexpr int kCount = 2'000'000;
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(sinLoop(kCount));
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCount;
}();

// Variable A, a real from 1 to 2, and forty variables each a function of it: sin, cos, exp
// or ln of a sum, or (the peer) a sum and a product, which the generation computes alike.
QString fortyVariables(bool libm) {
  QString objects = QStringLiteral(R"(<var name="A" type="real"><constraint><limits><limit type="ge">1</limit>)"
                                   R"(<limit type="le">2</limit></limits></constraint></var>)");
  const char* functions[] = {"sin", "cos", "exp", "ln"};
  for (int i = 1; i <= 40; ++i) {
    const QString offset = QString::number(i / 100.0);
    const QString value = libm ? QStringLiteral("%1(~A+%2)").arg(QLatin1String(functions[i % 4]), offset)
                               : QString::fromLatin1(i % 2 ? "(~A+%1)*1.5" : "~A*1.5+%1").arg(offset);
    objects += QStringLiteral(R"(<var name="V%1" type="real"><constraint><incl><expr>%2</expr></incl></constraint></var>)")
                   .arg(i)
                   .arg(value);
  }
  return QStringLiteral("<krv><objects>") + objects + QStringLiteral("</objects></krv>");
}

void generateForty(benchmark::State& state, bool libm) {
  krv::bench::benchApplication("bench_libm_after_start");
  krv::bench::registerEngineOnce();
  krv::TKRVProblem problem;
  problem.LoadFromBytes(fortyVariables(libm).toUtf8());
  krv::SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(krv::GenerateValues(problem));
  state.counters["upper in use"] = krv::UpperVectorStateInUse() ? 1 : 0;
}

void BM_GenerateFortyLibmVariables(benchmark::State& state) { generateForty(state, true); }
BENCHMARK(BM_GenerateFortyLibmVariables)->Unit(benchmark::kMicrosecond);

void BM_GenerateFortyArithmeticVariablesPeer(benchmark::State& state) { generateForty(state, false); }
BENCHMARK(BM_GenerateFortyArithmeticVariablesPeer)->Unit(benchmark::kMicrosecond);

// One sin after the application is made, beside its cost before ("before start ns").
void BM_SinAfterStart(benchmark::State& state) {
  krv::bench::benchApplication("bench_libm_after_start");
  constexpr int kCount = 1000;
  for (auto _ : state) benchmark::DoNotOptimize(sinLoop(kCount));
  state.SetItemsProcessed(state.iterations() * kCount);
  state.counters["before start ns"] = kSinBeforeStart;
}
BENCHMARK(BM_SinAfterStart)->Unit(benchmark::kMicrosecond);

}  // namespace
