// Showing an exercise for the first time: it is read, its variables are drawn, the
// "~" references of its formulas are expanded and every formula is typeset. For an
// exercise of 200 formulas and 20 variables (examples/formulas-200.krvex) all of that
// should take at most 15 times what libxml2 alone takes to parse the same bytes,
// which the same program measures beside it.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <QFile>
#include <QGuiApplication>
#include <vector>

#include "bench/bench_engine.h"
#include "core/random.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/value_generation.h"
#include "equation/formula_document.h"
#include "platform/vector_state.h"
#include "platform/xml/document.h"

namespace {

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "bench_first_display";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  static const bool cleared = (krv::ClearUpperVectorState(), true);  // as the programs do
  (void)cleared;
  return app;
}

const QByteArray& exerciseBytes() {
  static const QByteArray bytes = [] {
    QFile file(KRV_SOURCE_DIR "/examples/formulas-200.krvex");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  return bytes;
}

// What each formula object holds: its markup with "~" references and whether it
// interprets function names.
struct FormulaObject {
  QString markup;
  bool interpretFunctions;
};

const std::vector<FormulaObject>& formulaObjects() {
  static const std::vector<FormulaObject> formulas = [] {
    std::vector<FormulaObject> found;
    const krv::xml::Document document = krv::xml::Document::parse(exerciseBytes());
    for (const krv::xml::Element& objects : document.documentElement().childElements()) {
      if (objects.name() != u"objects") continue;
      for (const krv::xml::Element& object : objects.childElements()) {
        if (object.name() != u"formula") continue;
        found.push_back({object.firstChildElementNoCase(u"expr").text(), object.attribute(u"dofunc") == u"1"});
      }
    }
    return found;
  }();
  return formulas;
}

void BM_FirstDisplay200Formulas(benchmark::State& state) {
  application();
  krv::bench::registerEngineOnce();
  if (formulaObjects().size() != 200) return state.SkipWithError("examples/formulas-200.krvex not read");
  krv::CanvasFont font = krv::DefaultFormulaFont();
  font.spec.pointSize = 12;
  krv::SeedRandom(1);
  for (auto _ : state) {
    krv::TKRVProblem problem;
    problem.LoadFromBytes(exerciseBytes());
    krv::GenerateValues(problem);
    for (const FormulaObject& formula : formulaObjects()) {
      krv::TQXEqDocument document;
      document.SetFont(font);
      document.SetInterpretFunctions(formula.interpretFunctions);
      document.SetAllowCommaNumbers(false);
      document.SetMarkup(problem.ExpandTextEx(formula.markup, krv::efEquations));
      document.EnsureLayout();
      benchmark::DoNotOptimize(document.Width());
    }
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FirstDisplay200Formulas)->Unit(benchmark::kMillisecond);

// The yardstick: libxml2 reading the same bytes into its tree, nothing more. With the
// options the exercise reader gives it (short texts kept inside their nodes), it does
// the same work as the reader's own parse; with libxml2's defaults it allocates every
// text apart and takes longer, which flatters the ratio.
void BM_FirstDisplay_libxml2Parse(benchmark::State& state, int options) {
  const QByteArray& bytes = exerciseBytes();
  for (auto _ : state) {
    xmlDocPtr document = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    benchmark::DoNotOptimize(document);
    xmlFreeDoc(document);
  }
}
BENCHMARK_CAPTURE(BM_FirstDisplay_libxml2Parse, readerOptions, XML_PARSE_NONET | XML_PARSE_COMPACT)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstDisplay_libxml2Parse, defaultOptions, XML_PARSE_NONET)->Unit(benchmark::kMillisecond);

}  // namespace
