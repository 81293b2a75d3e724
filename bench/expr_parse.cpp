// Every expression of an exercise is parsed when its holder is first used, and again
// whenever a variable it refers to changes: an author expects a typical 40-character
// expression to parse in well under 10 microseconds and a 1 KB one in under 250, with
// the time growing linearly with the length. muparser and muparserx parse the same
// expressions side by side (when installed) for comparison.
#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

#include "expr/expr_parser.h"

#ifdef KRV_HAVE_MUPARSER
#include <muParser.h>
#endif
#ifdef KRV_HAVE_MUPARSERX
#include <muparserx/mpParser.h>
#endif

namespace {

// About 40 characters each, in the notation all three parsers read.
const std::vector<const char*> kCorpus = {
    "2*x^2-3*x+1+sin(x)*cos(y)-sqrt(x*x+y*y)",
    "(x+1)*(x-1)/(y^2+4)-abs(x-y)+exp(-x/2)",
    "3.25*x-y/7+ln(x+10)*2-log(y+100)/3+0.5",
    "sin(2*x)*cos(2*x)-1+x*(y-3)/(x+2.5)+y^3",
    "((x-3)^3+(y+2)^2)/(x*y+1)-sqrt(abs(x))",
};

// x^2, then "+3*x-y/7" and similar terms until the text is about `length` characters.
std::string longExpression(int length) {
  static const char* const terms[] = {"+3*x-y/7", "-sin(x)*2", "+(x+y)^2", "-sqrt(x+4)", "+2.5*y"};
  std::string text = "x^2";
  for (int i = 0; static_cast<int>(text.size()) < length; ++i) text += terms[i % 5];
  return text;
}

void parseKrv(const QString& text) {
  krv::TKRVExprParserX parser;
  QString marked = text;
  krv::TKRVExprParser::MarkAbsBars(marked);
  parser.Execute(marked);
  benchmark::DoNotOptimize(parser.Root.get());
}

void BM_ParseCorpus(benchmark::State& state) {
  std::vector<QString> texts;
  for (const char* text : kCorpus) texts.push_back(QString::fromLatin1(text));
  for (auto _ : state) {
    for (const QString& text : texts) parseKrv(text);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ParseCorpus)->Unit(benchmark::kMicrosecond);

void BM_ParseLength(benchmark::State& state) {
  const QString text = QString::fromStdString(longExpression(static_cast<int>(state.range(0))));
  for (auto _ : state) parseKrv(text);
  state.SetComplexityN(text.size());
}
BENCHMARK(BM_ParseLength)->RangeMultiplier(4)->Range(64, 4096)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

#ifdef KRV_HAVE_MUPARSER
// muparser parses lazily: the first Eval after SetExpr builds its byte code.
void BM_ParseCorpus_muparser(benchmark::State& state) {
  double x = 1.5;
  double y = 2.5;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  parser.DefineVar("y", &y);
  for (auto _ : state) {
    for (const char* text : kCorpus) {
      parser.SetExpr(text);
      benchmark::DoNotOptimize(parser.Eval());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCorpus.size()));
}
BENCHMARK(BM_ParseCorpus_muparser)->Unit(benchmark::kMicrosecond);

void BM_ParseLength_muparser(benchmark::State& state) {
  const std::string text = longExpression(static_cast<int>(state.range(0)));
  double x = 1.5;
  double y = 2.5;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  parser.DefineVar("y", &y);
  for (auto _ : state) {
    parser.SetExpr(text);
    benchmark::DoNotOptimize(parser.Eval());
  }
  state.SetComplexityN(static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLength_muparser)->RangeMultiplier(4)->Range(64, 4096)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
#endif

#ifdef KRV_HAVE_MUPARSERX
void BM_ParseCorpus_muparserx(benchmark::State& state) {
  mup::Value x(1.5);
  mup::Value y(2.5);
  mup::ParserX parser;
  parser.DefineVar("x", mup::Variable(&x));
  parser.DefineVar("y", mup::Variable(&y));
  for (auto _ : state) {
    for (const char* text : kCorpus) {
      parser.SetExpr(text);
      benchmark::DoNotOptimize(parser.Eval());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCorpus.size()));
}
BENCHMARK(BM_ParseCorpus_muparserx)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
