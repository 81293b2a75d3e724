// A figure repaints by taking, for every element, the composite matrix of its owners
// and its own, and mapping its corners. For 200 elements with plain-number transforms,
// and for 200 whose scales and position refer to variables, this should take well
// under 2 ms, so that a figure repaints within a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_variable.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "figure/element.h"
#include "figure/part_element.h"

namespace {

class Box : public krv::fig::TAbstractElement {
 public:
  QString GetBaseName() const override { return QStringLiteral("Rect"); }
};

void FillFigure(krv::fig::TPartElement& root, bool overVariables) {
  for (int i = 0; i < 200; ++i) {
    auto* box = root.Add(std::make_unique<Box>());
    box->SetPositionX(i % 20 * 10);
    box->SetPositionY(i / 20 * 10);
    box->SetRotation(QString::number(i % 360));
    box->SetScaleX(overVariables ? QStringLiteral("~A*2") : QStringLiteral("8"));
    box->SetScaleY(overVariables ? QStringLiteral("~B+1") : QStringLiteral("6"));
    box->SetTranslationX(overVariables ? QStringLiteral("~C") : QStringLiteral("0"));
  }
}

void WorldCorners(benchmark::State& state, bool overVariables) {
  krv::TKRVProblem problem;
  double value = 1.5;
  krv::RegisterObjectFactory(krv::ObjectKind::Variable,
                             [&value] { return std::make_unique<krv::bench::BenchVariable>(value += 1); });
  for (const char* name : {"A", "B", "C"}) problem.ObjectManager().NewVariable(name);
  krv::fig::TPartElement root(true);
  FillFigure(root, overVariables);
  root.SetProblem(&problem);
  for (auto _ : state) {
    krv::fig::TWorldPoints corners;
    corners.reserve(800);
    for (int i = 0; i < root.ChildCount(); ++i) {
      krv::fig::TMatrix p;
      root.GetChild(i)->GetParentMatrix(p);
      root.GetChild(i)->AddCorners(corners, p);
    }
    benchmark::DoNotOptimize(corners.data());
  }
}

void FigureCornersPlain(benchmark::State& state) { WorldCorners(state, false); }
void FigureCornersOverVariables(benchmark::State& state) { WorldCorners(state, true); }
BENCHMARK(FigureCornersPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(FigureCornersOverVariables)->Unit(benchmark::kMillisecond);

}  // namespace
