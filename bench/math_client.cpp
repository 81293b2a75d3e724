// The math-server client against an in-process loopback server that answers at once.
// A user expects a new expression to cost well under 5 ms (the wait is event driven,
// not polled) and a repeated one, answered from the client's cache, well under 1 µs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "document/math_client.h"
#include "platform/vector_state.h"
#include "support/loopback_http_stub.h"

namespace {

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "bench_math_client";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static const bool cleared = (krv::ClearUpperVectorState(), true);  // as the programs do
  (void)cleared;
  return app;
}

krv::test::LoopbackHttpStub& server() {
  application();
  static krv::test::LoopbackHttpStub stub;
  static const bool configured = [] {
    stub.answerText("x^3/3");
    return true;
  }();
  (void)configured;
  return stub;
}

void BM_EvaluateNewExpression(benchmark::State& state) {
  krv::TMathClient client;
  client.SetURL(server().url(QStringLiteral("/mathserver/MathServ")));
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(client.Evaluate(QStringLiteral("Integrate[x^2 + %1, x]").arg(++n)));
  }
  if (client.Error()) state.SkipWithError("the loopback server gave no answer");
}
BENCHMARK(BM_EvaluateNewExpression)->Unit(benchmark::kMillisecond);

void BM_EvaluateCached(benchmark::State& state) {
  krv::TMathClient client;
  client.SetURL(server().url(QStringLiteral("/mathserver/MathServ")));
  const QString expression = QStringLiteral("Integrate[x^2, x]");
  client.Evaluate(expression);
  for (auto _ : state) benchmark::DoNotOptimize(client.Evaluate(expression));
  if (client.Error()) state.SkipWithError("the loopback server gave no answer");
}
BENCHMARK(BM_EvaluateCached)->Unit(benchmark::kNanosecond);

}  // namespace
