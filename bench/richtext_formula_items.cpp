// A window of exercise text with 200 formula symbols and 20 formula labels. Opening
// it (formulas parsed, typeset and laid out) should take well under 50 ms, and when
// one label grows below the baseline the page should re-flow in under 5 ms.
#include <benchmark/benchmark.h>

#include "bench_engine.h"
#include "document/problem.h"
#include "equation/krv_formula_label.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "richtext_bench.h"

namespace {

using krv::bench::richTextApplication;

QByteArray exercise() {
  QString objects;
  for (int i = 1; i <= 20; ++i) {
    objects += QStringLiteral("<var name=\"V%1\" type=\"int\"><constraint><limits><limit type=\"ge\">2</limit>"
                              "<limit type=\"le\">9</limit></limits></constraint></var>")
                   .arg(i);
    objects += QStringLiteral("<formula name=\"F%1\" dofunc=\"1\"><expr>f_{%1}(x)=~V%1 x^{2}+@DIV{x;~V%1}</expr></formula>")
                   .arg(i);
  }
  return ("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects>" + objects + "</objects></krv>").toUtf8();
}

QString windowText() {
  static const char* const symbols[] = {"&alpha;", "&beta;", "x^{2}", "&pi;r^{2}", "&le;"};
  QString body;
  for (int p = 0; p < 20; ++p) {
    body += QStringLiteral("<text>Line %1 with symbols </text>").arg(p);
    for (int s = 0; s < 10; ++s)
      body += QStringLiteral("<krvsym br=\"0\">%1</krvsym><text br=\"0\"> and </text>")
                  .arg(QString::fromLatin1(symbols[s % 5]).replace(u'&', QLatin1String("&amp;")));
    body += QStringLiteral("<control name=\"F%1\" br=\"0\"/>").arg(p + 1);
  }
  return "<?xml version=\"1.0\"?><rvxml><document>" + body + "</document></rvxml>";
}

struct Window {
  Window() {
    problem.LoadFromBytes(exercise());
    view.setStyles(problem.SharedStyleSheet());
    view.resize(800, 600);
  }
  // The application and the start-up come before the window's widgets.
  int started = (richTextApplication(), krv::bench::registerEngineOnce(), 0);
  krv::TKRVProblem problem;
  krv::rt::RichView view;
};

void FirstLayoutOf200SymbolsAnd20Formulas(benchmark::State& state) {
  Window window;
  const QString text = windowText();
  for (auto _ : state) {
    window.view.clear();
    window.problem.LoadContentXML(window.view, text);
    benchmark::DoNotOptimize(window.view.documentHeight());
  }
  int labels = 0;
  window.view.document().forEachControlItem([&](krv::rt::ControlItem& item) {
    labels += dynamic_cast<krv::TKRVEqLabel*>(item.widget()) != nullptr;
    return true;
  });
  state.counters["labels"] = labels;
  state.counters["items"] = window.view.document().count();
}
BENCHMARK(FirstLayoutOf200SymbolsAnd20Formulas)->Unit(benchmark::kMillisecond);

void RelayoutAfterOneLabelsDescentChanges(benchmark::State& state) {
  Window window;
  window.problem.LoadContentXML(window.view, windowText());
  krv::TKRVEqLabel* label = nullptr;
  window.view.document().forEachControlItem([&](krv::rt::ControlItem& item) {
    label = dynamic_cast<krv::TKRVEqLabel*>(item.widget());
    return label == nullptr;
  });
  if (!label) {
    state.SkipWithError("no formula label");
    return;
  }
  bool deep = false;
  for (auto _ : state) {
    deep = !deep;
    label->SetText(deep ? QStringLiteral("@DIV{1;@DIV{2;@DIV{3;4}}}") : QStringLiteral("x"));
    label->resize(label->ContentSize());
    window.view.format();
    benchmark::DoNotOptimize(window.view.documentHeight());
  }
}
BENCHMARK(RelayoutAfterOneLabelsDescentChanges)->Unit(benchmark::kMicrosecond);

}  // namespace
