// A long value shown as a formula: an array of n numbers shown by one control (the
// exercise's values generated, the control made and refreshed as the page places it)
// and a formula of n "1.5," typeset and laid out. Showing either is linear in n: each
// doubling of n should about double the time and the memory.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/bench_application.h"
#include "bench/peak_memory.h"
#include "document/named_object.h"
#include "document/problem.h"
#include "equation/formula_document.h"
#include "host/library_startup.h"
#include "platform/richtext/rich_view.h"

namespace {

QByteArray ArrayExercise(int elements) {
  return "<krv><objects><array name=\"A\"><data expr=\"FillArray(" + QByteArray::number(elements) +
         ",1.2345678,0)\"/></array></objects></krv>";
}

void ArrayShownByOneControl(benchmark::State& state) {
  krv::bench::benchApplication("bench_formula_rows");
  static krv::LibraryStartup startup(7);  // the objects' controls
  const int elements = static_cast<int>(state.range(0));
  double peak = 0;
  for (auto _ : state) {
    krv::bench::PeakMemory memory;
    krv::TKRVProblem problem;
    problem.LoadFromBytes(ArrayExercise(elements));
    krv::rt::RichView view;
    view.setStyles(problem.SharedStyleSheet());
    std::unique_ptr<QWidget> control(problem.CreateObjectControlFor(view, QStringLiteral("A")));
    int offset = 0;
    problem.FindObject(QStringLiteral("A"))->RefreshControl(view, control.get(), offset);
    benchmark::DoNotOptimize(control->width());
    peak = memory.MiB();
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(ArrayShownByOneControl)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1);

void FormulaOfNumbers(benchmark::State& state) {
  krv::bench::benchApplication("bench_formula_rows");
  const QString markup = QStringLiteral("1.5,").repeated(state.range(0));
  double peak = 0;
  for (auto _ : state) {
    krv::bench::PeakMemory memory;
    krv::TQXEqDocument document;
    document.SetMarkup(markup);
    document.EnsureLayout();
    benchmark::DoNotOptimize(document.Width());
    peak = memory.MiB();
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(FormulaOfNumbers)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
