// Every answer a student submits is judged once, and a review page judges every field
// again: an answer with a symbol (eight Monte Carlo draws of x^2-1 against (x-1)(x+1))
// should take at most 200 µs, a similar-form check of a reordered 30-term sum at most
// 2 ms, and a numeric answer with a format and a tolerance at most 50 µs.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <algorithm>

#include "document/problem.h"
#include "expr/answer_evaluator.h"
#include "expr/answer_rules.h"

namespace {

int judge(krv::TKRVProblem& problem, int rule, const QString& answer, const QString& response,
          const QString& format = {}, double tolerance = 0) {
  krv::TKRVEvaluator evaluator(&problem);
  evaluator.Rule = rule;
  evaluator.Response = response;
  evaluator.Tolerance = tolerance;
  evaluator.MonteCarloFormat = format;
  evaluator.EnforceFormatting = !format.isEmpty();
  evaluator.AddAnswer(answer, format, {});
  return evaluator.Check();
}

void JudgeMonteCarlo(benchmark::State& state) {
  krv::TKRVProblem problem;
  for (auto _ : state) {
    benchmark::DoNotOptimize(judge(problem, krv::kRuleAnyForm, "x^2-1", "(x-1)(x+1)"));
  }
}
BENCHMARK(JudgeMonteCarlo)->Unit(benchmark::kMicrosecond);

// a*b1 + a*b2 + ... with 30 terms, and the same terms in reverse order.
void JudgeSimilarFormSum(benchmark::State& state) {
  krv::TKRVProblem problem;
  QStringList terms;
  for (char letter = 'a'; letter <= 'z'; ++letter) terms.append(QStringLiteral("%1*%1").arg(QChar(letter)));
  for (int i = 1; i <= 4; ++i) terms.append(QStringLiteral("%1x").arg(i + 1));
  const QString answer = terms.join(u'+');
  std::reverse(terms.begin(), terms.end());
  const QString response = terms.join(u'+');
  if (judge(problem, krv::kRuleSimilarForm, answer, response) != 0) state.SkipWithError("not judged similar");
  for (auto _ : state) {
    benchmark::DoNotOptimize(judge(problem, krv::kRuleSimilarForm, answer, response));
  }
}
BENCHMARK(JudgeSimilarFormSum)->Unit(benchmark::kMicrosecond);

void JudgeNumericWithFormat(benchmark::State& state) {
  krv::TKRVProblem problem;
  for (auto _ : state) {
    benchmark::DoNotOptimize(judge(problem, krv::kRuleNumeric, "2.5", "2.50", "#.##", 0.01));
  }
}
BENCHMARK(JudgeNumericWithFormat)->Unit(benchmark::kMicrosecond);

}  // namespace
