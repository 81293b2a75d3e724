// A parsed expression is evaluated again for every draw of its variables, every plot
// sample and every answer check: a cached polynomial tree with x bound to a number (as
// plots and answer checks bind their variables) or read through the symbol callback
// should evaluate in well under a microsecond, and a 100-element list plus a
// number in under 20. A function call (sin, floor, min over 100 elements) should take
// at most 2 µs, and the display text of a 30-node tree at most 20 µs, since formulas
// and answer reviews show it for every expression. A holder bound to an exercise
// re-expands its references at every use: with three references it should still
// evaluate in under 10 µs. muparser and muparserx evaluate the same (when installed).
// Eight ordinary expressions at x = 1.5 run beside muparser: evaluating each parsed
// expression with x bound, or with x read through the symbol callback (each symbol is
// asked once an evaluation), should take at most 1.5 times muparser's time for it, and
// parsing plus evaluating at most a fifth of muparser's.
#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_variable.h"
#include "core/formatted_number.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/stand_in_object.h"
#include "expr/expr_parser.h"
#include "expr/expression.h"

#ifdef KRV_HAVE_MUPARSER
#include <muParser.h>
#endif
#ifdef KRV_HAVE_MUPARSERX
#include <muparserx/mpParser.h>
#endif

namespace {

// "1,2,...,n" for list literals.
std::string countingList(int n, const char* separator = ",") {
  std::string text;
  for (int i = 1; i <= n; ++i) text += (i > 1 ? separator : "") + std::to_string(i);
  return text;
}

krv::ExprPtr parse(const QString& text, krv::TKRVExprParser& parser) {
  parser.Execute(text);
  return std::move(parser.Root);
}

// The tree of `text` whose symbols are bound to `x`, as plots and answer checks bind them.
krv::ExprPtr parseBound(const QString& text, const double* x) {
  krv::TKRVExprParserX parser;
  parser.OnSymbol = [x](krv::TKRVExprSymbolicVar& node, const QString&) { node.BindValue(x); };
  return parse(text, parser);
}

// The tree of `text` whose symbols' value is `x`, read through the symbol callback.
krv::ExprPtr parseWithCallback(const QString& text, const double* x) {
  krv::TKRVExprParserX parser;
  parser.OnSymbolValue = [x](const krv::TKRVExprSymbolicVar&, const QString&) { return krv::Variant(*x); };
  return parse(text, parser);
}

// Evaluates the tree at x = 0.25, 0.5, ... (x is the number its symbols read).
void evaluateStepping(benchmark::State& state, const krv::TKRVExpr& tree, double& x) {
  for (auto _ : state) {
    x += 0.25;
    benchmark::DoNotOptimize(tree.Evaluate());
  }
}

void BM_EvalPolynomial(benchmark::State& state) {
  double x = 0;
  evaluateStepping(state, *parseBound("2*x^2-3*x+1", &x), x);
}
BENCHMARK(BM_EvalPolynomial)->Unit(benchmark::kNanosecond);

void BM_EvalPolynomial_callback(benchmark::State& state) {
  double x = 0;
  evaluateStepping(state, *parseWithCallback("2*x^2-3*x+1", &x), x);
}
BENCHMARK(BM_EvalPolynomial_callback)->Unit(benchmark::kNanosecond);

void BM_EvalListPlusNumber(benchmark::State& state) {
  krv::TKRVExprParserX parser;
  const krv::ExprPtr tree = parse(QString::fromStdString("([" + countingList(100) + "])+10"), parser);
  for (auto _ : state) benchmark::DoNotOptimize(tree->Evaluate());
}
BENCHMARK(BM_EvalListPlusNumber)->Unit(benchmark::kMicrosecond);

void BM_EvalFunction(benchmark::State& state, const char* text) {
  double x = 0;
  evaluateStepping(state, *parseWithCallback(QString::fromUtf8(text), &x), x);
}
BENCHMARK_CAPTURE(BM_EvalFunction, sin, "sin(x)")->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_EvalFunction, floor, "floor(x)")->Unit(benchmark::kNanosecond);

void BM_EvalMinOf100(benchmark::State& state) {
  krv::TKRVExprParserX parser;
  const krv::ExprPtr tree = parse(QString::fromStdString("min([" + countingList(100) + "])"), parser);
  for (auto _ : state) benchmark::DoNotOptimize(tree->Evaluate());
}
BENCHMARK(BM_EvalMinOf100)->Unit(benchmark::kMicrosecond);

// min over an array value that a variable holds (here the symbol callback's).
void BM_EvalMinOf100Values(benchmark::State& state) {
  krv::VariantArray items;
  for (int i = 100; i >= 1; --i) items.push_back(krv::VarFormattedCreate(QString::number(i), i));
  const krv::Variant array(std::move(items));
  krv::TKRVExprParserX parser;
  parser.OnSymbolValue = [&array](const krv::TKRVExprSymbolicVar&, const QString&) { return array; };
  const krv::ExprPtr tree = parse("min(a)", parser);
  for (auto _ : state) benchmark::DoNotOptimize(tree->Evaluate());
}
BENCHMARK(BM_EvalMinOf100Values)->Unit(benchmark::kMicrosecond);

int nodeCount(const krv::TKRVExpr& node) {
  int count = 1;
  for (int i = 0; i < node.ChildCount(); ++i) count += nodeCount(*node.Child(i));
  return count;
}

void BM_TextForm30Nodes(benchmark::State& state) {
  krv::TKRVExprParserX parser;
  const krv::ExprPtr tree = parse("2*x^2-3*(x+y)/(1-x)+sin(2x)*sqrt(y)-abs(x-y)+(-a)/(-b)*x*y", parser);
  for (auto _ : state) benchmark::DoNotOptimize(tree->GetText(false));
  state.counters["nodes"] = nodeCount(*tree);
}
BENCHMARK(BM_TextForm30Nodes)->Unit(benchmark::kMicrosecond);

// A cached holder "~A*~B+~C" of an exercise with the three variables: the substitution
// runs at every Evaluate, the parse only once.
void BM_EvalHolderWithThreeReferences(benchmark::State& state) {
  krv::registerStandInObjects();
  krv::TKRVProblem problem;
  double value = 1.5;
  krv::RegisterObjectFactory(krv::ObjectKind::Variable,
                             [&value] { return std::make_unique<krv::bench::BenchVariable>(value += 1); });
  for (const char* name : {"A", "B", "C"}) problem.ObjectManager().NewVariable(name);
  krv::TKRVExpression holder = krv::TKRVExpression::CreateDefault(&problem);
  holder.SetText("~A*~B+~C");
  holder.Parse();
  for (auto _ : state) benchmark::DoNotOptimize(holder.Evaluate());
  if (holder.Evaluate().toDouble() != 2.5 * 3.5 + 4.5) state.SkipWithError("wrong value");
}
BENCHMARK(BM_EvalHolderWithThreeReferences)->Unit(benchmark::kMicrosecond);

// The eight expressions beside muparser, in each one's notation.
struct SideBySide {
  const char* krv;
  const char* muparser;
};
const SideBySide kOrdinary[] = {
    {"2*x^2-3*x+1", "2*x^2-3*x+1"},
    {"sin^2(x)+cos^2(x)", "sin(x)^2+cos(x)^2"},
    {"sqrt(x^2+1)/(x+2)", "sqrt(x^2+1)/(x+2)"},
    {"exp(-x/2)*cos(3*x)", "exp(-x/2)*cos(3*x)"},
    {"(x+1)*(x-1)*(x+2)*(x-2)", "(x+1)*(x-1)*(x+2)*(x-2)"},
    {"log(x+10)+ln(x+1)", "log10(x+10)+ln(x+1)"},
    {"abs(x-3)+abs(x+3)", "abs(x-3)+abs(x+3)"},
    {"(1+x/12)^12", "(1+x/12)^12"},
};
constexpr double kOrdinaryX = 1.5;

krv::ExprPtr parseOrdinary(const char* text) {
  static const double x = kOrdinaryX;
  return parseBound(QString::fromLatin1(text), &x);
}

// The worst cases of one evaluation's budget of element work, through an expression
// holder as every owner evaluates: work that spends the whole budget and then fails, the
// dearest element work (a complex function over every element), and CONTAINS of two
// 100,000-element lists whose matches all lie at the end of what is left. A user expects
// each to end, with its answer or "Expression is too large to evaluate", in under about
// a second.
void BM_EvalBudgetWorstCase(benchmark::State& state, const char* text) {
  krv::TKRVExpression holder(nullptr, QString::fromUtf8(text));
  bool failed = false;
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(holder.Evaluate());
    } catch (const std::exception&) {
      failed = true;
    }
  }
  state.counters["failed"] = failed ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_EvalBudgetWorstCase, spendAndFail,
                  "(FillArray(3300000,1)+FillArray(3300000,1))+FillArray(3300000,1)")
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_EvalBudgetWorstCase, sinOfEveryElement, "sin(FillArray(4900000,1,1))+1")
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_EvalBudgetWorstCase, contains100000,
                  "FillArray(100000,1,1) CONTAINS (100001-FillArray(100000,1,1))")
    ->Unit(benchmark::kMillisecond)->Iterations(2);

// All eight per iteration; the items counter gives the time of one.
void BM_OrdinaryEval(benchmark::State& state) {
  std::vector<krv::ExprPtr> trees;
  for (const SideBySide& e : kOrdinary) trees.push_back(parseOrdinary(e.krv));
  for (auto _ : state) {
    for (const krv::ExprPtr& tree : trees) benchmark::DoNotOptimize(tree->Evaluate());
  }
  state.SetItemsProcessed(state.iterations() * std::size(kOrdinary));
}
BENCHMARK(BM_OrdinaryEval)->Unit(benchmark::kNanosecond);

// The same with x read through the symbol callback.
void BM_OrdinaryEval_callback(benchmark::State& state) {
  const double x = kOrdinaryX;
  std::vector<krv::ExprPtr> trees;
  for (const SideBySide& e : kOrdinary) trees.push_back(parseWithCallback(QString::fromLatin1(e.krv), &x));
  for (auto _ : state) {
    for (const krv::ExprPtr& tree : trees) benchmark::DoNotOptimize(tree->Evaluate());
  }
  state.SetItemsProcessed(state.iterations() * std::size(kOrdinary));
}
BENCHMARK(BM_OrdinaryEval_callback)->Unit(benchmark::kNanosecond);

// The floor: the eight written as C++ on doubles with the C library's functions, pow
// for every power but the exact square of x (which pow gives as x * x), without the
// checks of floating-point faults.
void BM_OrdinaryEval_plainCpp(benchmark::State& state) {
  double x = kOrdinaryX;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(2 * (x * x) - 3 * x + 1);
    benchmark::DoNotOptimize(std::pow(std::sin(x), 2.0) + std::pow(std::cos(x), 2.0));
    benchmark::DoNotOptimize(std::sqrt(x * x + 1) / (x + 2));
    benchmark::DoNotOptimize(std::exp(-x / 2) * std::cos(3 * x));
    benchmark::DoNotOptimize((x + 1) * (x - 1) * (x + 2) * (x - 2));
    benchmark::DoNotOptimize(std::log(x + 10) / std::log(10.0) + std::log(x + 1));
    benchmark::DoNotOptimize(std::fabs(x - 3) + std::fabs(x + 3));
    benchmark::DoNotOptimize(std::pow(1 + x / 12, 12.0));
  }
  state.SetItemsProcessed(state.iterations() * std::size(kOrdinary));
}
BENCHMARK(BM_OrdinaryEval_plainCpp)->Unit(benchmark::kNanosecond);

// Each of the eight on its own (the argument is its index), beside muparser's below.
void BM_OrdinaryEachEval(benchmark::State& state) {
  const krv::ExprPtr tree = parseOrdinary(kOrdinary[state.range(0)].krv);
  for (auto _ : state) benchmark::DoNotOptimize(tree->Evaluate());
  state.SetLabel(kOrdinary[state.range(0)].krv);
}
BENCHMARK(BM_OrdinaryEachEval)->DenseRange(0, std::size(kOrdinary) - 1)->Unit(benchmark::kNanosecond);

// The answer judge's road: its check binds every symbol of the answer and the response
// to a number it writes before evaluating at each Monte Carlo point, as here. A check
// parses its trees anew and evaluates each at eight points (the first walks the tree,
// the second compiles it): the whole batch beside muparser's parse and eight evaluations.
void BM_OrdinaryJudgeBatch(benchmark::State& state) {
  const QString text = QString::fromLatin1(kOrdinary[state.range(0)].krv);
  double x = kOrdinaryX;
  for (auto _ : state) {
    const krv::ExprPtr tree = parseBound(text, &x);
    for (int point = 0; point < 8; ++point) {
      x = kOrdinaryX + point * 0.125;
      benchmark::DoNotOptimize(tree->Evaluate());
    }
  }
  state.SetLabel(kOrdinary[state.range(0)].krv);
}
BENCHMARK(BM_OrdinaryJudgeBatch)->DenseRange(0, std::size(kOrdinary) - 1)->Unit(benchmark::kNanosecond);

// Cubes and fourth powers at a number of 53 bits, as the judge's random points are.
const SideBySide kPowers[] = {{"x^3-2*x", "x^3-2*x"}, {"x^4-3*x^2+2", "x^4-3*x^2+2"}};
constexpr double kFullX = 1.2345678901234567;

void BM_PowerEachEval(benchmark::State& state) {
  static const double x = kFullX;
  const krv::ExprPtr tree = parseBound(QString::fromLatin1(kPowers[state.range(0)].krv), &x);
  for (auto _ : state) benchmark::DoNotOptimize(tree->Evaluate());
  state.SetLabel(kPowers[state.range(0)].krv);
}
BENCHMARK(BM_PowerEachEval)->DenseRange(0, std::size(kPowers) - 1)->Unit(benchmark::kNanosecond);

// The same with x read through the symbol callback, as a host that answers for its
// symbols evaluates them (krvtool eval, a model's parameters).
void BM_OrdinaryEachEval_callback(benchmark::State& state) {
  const double x = kOrdinaryX;
  const krv::ExprPtr tree = parseWithCallback(QString::fromLatin1(kOrdinary[state.range(0)].krv), &x);
  for (auto _ : state) benchmark::DoNotOptimize(tree->Evaluate());
  state.SetLabel(kOrdinary[state.range(0)].krv);
}
BENCHMARK(BM_OrdinaryEachEval_callback)->DenseRange(0, std::size(kOrdinary) - 1)->Unit(benchmark::kNanosecond);

void BM_OrdinaryParseEval(benchmark::State& state) {
  for (auto _ : state) {
    for (const SideBySide& e : kOrdinary) benchmark::DoNotOptimize(parseOrdinary(e.krv)->Evaluate());
  }
  state.SetItemsProcessed(state.iterations() * std::size(kOrdinary));
}
BENCHMARK(BM_OrdinaryParseEval)->Unit(benchmark::kNanosecond);

#ifdef KRV_HAVE_MUPARSER
void BM_OrdinaryEval_muparser(benchmark::State& state) {
  double x = kOrdinaryX;
  std::vector<std::unique_ptr<mu::Parser>> parsers;
  for (const SideBySide& e : kOrdinary) {
    auto parser = std::make_unique<mu::Parser>();
    parser->DefineVar("x", &x);
    parser->SetExpr(e.muparser);
    // Both give the same values.
    const double krvValue = parseOrdinary(e.krv)->Evaluate().toDouble();
    if (std::abs(parser->Eval() - krvValue) > 1e-12 * std::max(1.0, std::abs(krvValue))) {
      state.SkipWithError((std::string("values differ for ") + e.krv).c_str());
      return;
    }
    parsers.push_back(std::move(parser));
  }
  for (auto _ : state) {
    for (const auto& parser : parsers) benchmark::DoNotOptimize(parser->Eval());
  }
  state.SetItemsProcessed(state.iterations() * std::size(kOrdinary));
}
BENCHMARK(BM_OrdinaryEval_muparser)->Unit(benchmark::kNanosecond);

// muparser's evaluations of `e` at x.
void eachEvalMuparser(benchmark::State& state, const SideBySide& e, double x) {
  mu::Parser parser;
  parser.DefineVar("x", &x);
  parser.SetExpr(e.muparser);
  for (auto _ : state) benchmark::DoNotOptimize(parser.Eval());
  state.SetLabel(e.muparser);
}

void BM_OrdinaryEachEval_muparser(benchmark::State& state) {
  eachEvalMuparser(state, kOrdinary[state.range(0)], kOrdinaryX);
}
BENCHMARK(BM_OrdinaryEachEval_muparser)->DenseRange(0, std::size(kOrdinary) - 1)->Unit(benchmark::kNanosecond);

void BM_OrdinaryJudgeBatch_muparser(benchmark::State& state) {
  double x = kOrdinaryX;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  for (auto _ : state) {
    parser.SetExpr(kOrdinary[state.range(0)].muparser);
    for (int point = 0; point < 8; ++point) {
      x = kOrdinaryX + point * 0.125;
      benchmark::DoNotOptimize(parser.Eval());
    }
  }
  state.SetLabel(kOrdinary[state.range(0)].muparser);
}
BENCHMARK(BM_OrdinaryJudgeBatch_muparser)->DenseRange(0, std::size(kOrdinary) - 1)->Unit(benchmark::kNanosecond);

void BM_PowerEachEval_muparser(benchmark::State& state) { eachEvalMuparser(state, kPowers[state.range(0)], kFullX); }
BENCHMARK(BM_PowerEachEval_muparser)->DenseRange(0, std::size(kPowers) - 1)->Unit(benchmark::kNanosecond);

void BM_OrdinaryParseEval_muparser(benchmark::State& state) {
  double x = kOrdinaryX;
  for (auto _ : state) {
    for (const SideBySide& e : kOrdinary) {
      mu::Parser parser;
      parser.DefineVar("x", &x);
      parser.SetExpr(e.muparser);
      benchmark::DoNotOptimize(parser.Eval());
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kOrdinary));
}
BENCHMARK(BM_OrdinaryParseEval_muparser)->Unit(benchmark::kNanosecond);
#endif

#ifdef KRV_HAVE_MUPARSER
void BM_EvalPolynomial_muparser(benchmark::State& state) {
  double x = 0;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  parser.SetExpr("2*x^2-3*x+1");
  for (auto _ : state) {
    x += 0.25;
    benchmark::DoNotOptimize(parser.Eval());
  }
}
BENCHMARK(BM_EvalPolynomial_muparser)->Unit(benchmark::kNanosecond);

// muparser has no lists: its bulk mode evaluates x+10 over 100 values of x.
void BM_EvalListPlusNumber_muparser(benchmark::State& state) {
  std::vector<double> xs(100);
  std::vector<double> results(100);
  for (int i = 0; i < 100; ++i) xs[i] = i + 1;
  mu::Parser parser;
  parser.DefineVar("x", xs.data());
  parser.SetExpr("x+10");
  for (auto _ : state) {
    parser.Eval(results.data(), static_cast<int>(results.size()));
    benchmark::DoNotOptimize(results.data());
  }
}
BENCHMARK(BM_EvalListPlusNumber_muparser)->Unit(benchmark::kMicrosecond);
#endif

#ifdef KRV_HAVE_MUPARSERX
void BM_EvalPolynomial_muparserx(benchmark::State& state) {
  mup::Value x(0.0);
  mup::ParserX parser;
  parser.DefineVar("x", mup::Variable(&x));
  parser.SetExpr("2*x^2-3*x+1");
  double value = 0;
  for (auto _ : state) {
    value += 0.25;
    x = value;
    benchmark::DoNotOptimize(parser.Eval());
  }
}
BENCHMARK(BM_EvalPolynomial_muparserx)->Unit(benchmark::kNanosecond);

// muparserx adds only vectors of equal size: the list plus a vector of 10s.
void BM_EvalListPlusNumber_muparserx(benchmark::State& state) {
  mup::ParserX parser;
  std::string tens = "10";
  for (int i = 1; i < 100; ++i) tens += ",10";
  parser.SetExpr("{" + countingList(100) + "}+{" + tens + "}");
  for (auto _ : state) benchmark::DoNotOptimize(parser.Eval());
}
BENCHMARK(BM_EvalListPlusNumber_muparserx)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
