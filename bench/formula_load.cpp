// Reading formulas: an exercise with 200 formulas of 10 to 300 characters should be
// parsed, measured and laid out (real fonts, 96 ppi) in well under 100 ms, a typical
// formula in under 0.5 ms; a 10 x 10 matrix of fractions and a fraction nested five
// levels deep each in under 5 ms. The first 20 lines of examples/formulas.txt at
// 12 pt: at most 15 µs each to parse and lay out, at most 30 µs each to draw.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>
#include <algorithm>

#include "equation/formula_document.h"
#include "platform/canvas/canvas.h"
#include "platform/vector_state.h"

namespace {

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "bench_formula_load";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  static const bool cleared = (krv::ClearUpperVectorState(), true);  // as the programs do
  (void)cleared;
  return app;
}

// The example formulas and the markup of the acceptance checks, numbered on to 200.
const QStringList& corpus() {
  static const QStringList formulas = [] {
    QStringList base = {"@SUP{1}+x^{2}", "x@SUP{2}+&LE;y", "&alpha;+&foo;+\\{a&lbrace;", "@NUM{a+b}=@SIZE{x;+2}",
                        "@B{x}+@OVERUNDR{a;b;c}", "@CNUM{1234.5}+@NEGP{5}-@NEGP{-5}", "@CURR{}+@CURR{-(5)}",
                        "NUM('-12')+NUM(12)+NUMBER", "@MNUM{1;2;3}+@MIX{1;2;3}", "logx+lnx+@SIZE{x;-4}"};
    QFile file(KRV_SOURCE_DIR "/examples/formulas.txt");
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      base += QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList all;
    for (int i = 0; i < 200; ++i) {
      const QString& formula = base[i % base.size()];
      all << (i < base.size() ? formula : formula + QStringLiteral("+%1").arg(i));
    }
    return all;
  }();
  return formulas;
}

void Load(const QString& markup) {
  krv::TQXEqDocument document;
  document.SetAuthoring(true);
  document.SetInterpretFunctions(true);
  document.SetMarkup(markup);
  document.EnsureLayout();
  benchmark::DoNotOptimize(document.Width());
}

void LoadAll200Formulas(benchmark::State& state) {
  application();
  for (auto _ : state) {
    for (const QString& markup : corpus()) Load(markup);
  }
  state.SetItemsProcessed(state.iterations() * corpus().size());
}
BENCHMARK(LoadAll200Formulas)->Unit(benchmark::kMillisecond);

// A formula of median length.
void LoadTypicalFormula(benchmark::State& state) {
  application();
  QStringList sorted = corpus();
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.size() < b.size(); });
  const QString typical = sorted[sorted.size() / 2];
  state.SetLabel(QStringLiteral("%1 characters").arg(typical.size()).toStdString());
  for (auto _ : state) Load(typical);
}
BENCHMARK(LoadTypicalFormula)->Unit(benchmark::kMicrosecond);

void LoadLongestFormula(benchmark::State& state) {
  application();
  const QString longest = *std::max_element(corpus().begin(), corpus().end(),
                                            [](const QString& a, const QString& b) { return a.size() < b.size(); });
  state.SetLabel(QStringLiteral("%1 characters").arg(longest.size()).toStdString());
  for (auto _ : state) Load(longest);
}
BENCHMARK(LoadLongestFormula)->Unit(benchmark::kMicrosecond);

// A 10 x 10 matrix whose cells are fractions.
void LoadMatrixOfFractions(benchmark::State& state) {
  application();
  QStringList lines;
  for (int i = 0; i < 10; ++i) {
    QStringList cells;
    for (int j = 0; j < 10; ++j) cells << QStringLiteral("@DIV{%1;%2}").arg(i + 1).arg(j + 2);
    lines << u'{' + cells.join(u';') + u'}';
  }
  const QString markup = QStringLiteral("@PAREN{@MAT{") + lines.join(u';') + QStringLiteral("}}");
  for (auto _ : state) Load(markup);
}
BENCHMARK(LoadMatrixOfFractions)->Unit(benchmark::kMicrosecond);

// Fractions nested five levels deep in numerator and denominator alike: 31
// fractions around 32 leaves.
void LoadNestedFraction(benchmark::State& state) {
  application();
  QString markup = QStringLiteral("x");
  for (int level = 0; level < 5; ++level) markup = QStringLiteral("@DIV{%1+1;%1+2}").arg(markup);
  for (auto _ : state) Load(markup);
}
BENCHMARK(LoadNestedFraction)->Unit(benchmark::kMicrosecond);

// One row of state.range(0) terms ("x+y "): joining and splitting the text runs of a
// long row must take time in proportion to its length.
void LoadLongRow(benchmark::State& state) {
  application();
  const QString markup = QStringLiteral("x+y ").repeated(state.range(0) / 4);
  for (auto _ : state) Load(markup);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(LoadLongRow)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity()->Unit(benchmark::kMillisecond);

// Parsing alone, without measuring: the markup reader's share.
void ParseAll200Formulas(benchmark::State& state) {
  for (auto _ : state) {
    for (const QString& markup : corpus()) {
      krv::TQXEqDocument document;
      document.SetAuthoring(true);
      document.SetMarkup(markup);
      benchmark::DoNotOptimize(document.Count());
    }
  }
  state.SetItemsProcessed(state.iterations() * corpus().size());
}
BENCHMARK(ParseAll200Formulas)->Unit(benchmark::kMillisecond);

// The first 20 example formulas, each typeset at 12 pt as an exercise shows it.
QStringList first20Formulas() {
  QFile file(KRV_SOURCE_DIR "/examples/formulas.txt");
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts).mid(0, 20);
}

std::unique_ptr<krv::TQXEqDocument> Typeset12pt(const QString& markup) {
  static const krv::CanvasFont font = [] {
    krv::CanvasFont f = krv::DefaultFormulaFont();
    f.spec.pointSize = 12;
    return f;
  }();
  auto document = std::make_unique<krv::TQXEqDocument>();
  document->SetFont(font);
  document->SetInterpretFunctions(true);
  document->SetMarkup(markup);
  document->EnsureLayout();
  return document;
}

void TypesetFirst20Formulas(benchmark::State& state) {
  application();
  const QStringList formulas = first20Formulas();
  if (formulas.size() != 20) return state.SkipWithError("examples/formulas.txt not read");
  for (auto _ : state) {
    for (const QString& markup : formulas) benchmark::DoNotOptimize(Typeset12pt(markup)->Width());
  }
  state.SetItemsProcessed(state.iterations() * formulas.size());
}
BENCHMARK(TypesetFirst20Formulas)->Unit(benchmark::kMicrosecond);

// Drawing the laid-out formulas, each onto its own image, as a formula in an exercise's
// text is drawn: with a clear brush (no cell behind the text) and the pen in the
// formula's colour.
void DrawFirst20Formulas(benchmark::State& state) {
  application();
  std::vector<std::unique_ptr<krv::TQXEqDocument>> documents;
  std::vector<QImage> images;
  for (const QString& markup : first20Formulas()) {
    documents.push_back(Typeset12pt(markup));
    images.emplace_back(std::max(1, documents.back()->Width()), std::max(1, documents.back()->Height()),
                        QImage::Format_RGB32);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < documents.size(); ++i) {
      images[i].fill(Qt::white);
      QPainter painter(&images[i]);
      krv::Canvas canvas(painter);
      canvas.setBrush(krv::CanvasBrush{0, krv::CanvasBrush::Clear});
      canvas.setPen(krv::CanvasPen{documents[i]->GetFont().color});
      documents[i]->Draw(canvas);
    }
  }
  state.SetItemsProcessed(state.iterations() * documents.size());
}
BENCHMARK(DrawFirst20Formulas)->Unit(benchmark::kMicrosecond);

}  // namespace
