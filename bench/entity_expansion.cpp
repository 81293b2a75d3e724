// Reading an exercise whose step text refers to one entity many times: the references
// expand in time and memory in proportion to what they expand to (each doubling of the
// references about doubles both), up to the 4 MB a document may expand to; past it the
// file is refused at once, however far past. 2,000 references of 10 KB (20 MB, a 16 KB
// file) and 20,000 of 100 KB (2 GB, a 160 KB file) are refused in a few milliseconds.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "bench/peak_memory.h"
#include "document/problem.h"
#include "document/stand_in_object.h"
#include "platform/errors.h"

namespace {

[[maybe_unused]] const bool objectKindsRegistered = (krv::registerStandInObjects(), true);

QByteArray exerciseReferring(int references, int entityBytes) {
  QByteArray text;
  for (int i = 0; i < references; ++i) text += "&e;";
  return "<!DOCTYPE krv [<!ENTITY e \"" + QByteArray(entityBytes, 'x') +
         "\">]><krv><windows><window name=\"W\"><step name=\"S\"><rvxml><document><text>" + text +
         "</text></document></rvxml></step></window></windows></krv>";
}

// Arguments: the number of references, the entity's size in bytes.
void BM_ReadEntityReferences(benchmark::State& state) {
  const QByteArray bytes = exerciseReferring(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  bool refused = false;
  double peakMiB = 0;
  for (auto _ : state) {
    peakMiB = krv::bench::PeakMiBOf([&] {
      krv::TKRVProblem problem;
      try {
        problem.LoadFromBytes(bytes);
        refused = false;
      } catch (const krv::KrvError&) {
        refused = true;
      }
    });
  }
  state.counters["expands_to_MB"] = static_cast<double>(state.range(0)) * static_cast<double>(state.range(1)) / 1e6;
  state.counters["refused"] = refused ? 1 : 0;
  state.counters["peak_MiB"] = peakMiB;
}
BENCHMARK(BM_ReadEntityReferences)
    ->ArgsProduct({{125, 250, 500, 1000, 2000}, {10 * 1000}})
    ->ArgsProduct({{2500, 5000, 10000, 20000}, {100 * 1000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
