// An exercise read and saved again with n child elements of a tag no reader knows outside
// the objects, each kept and written back after the one it followed, beside a peer whose n
// children in the same place are known ones. A user expects both to grow alike (linearly,
// each element's children counted once however many are kept): 64,000 kept children in the
// exercise's own element, in the controller or one in each of 64,000 windows read and save
// in about a second.
#include <benchmark/benchmark.h>

#include "bench/bench_application.h"
#include "bench/peak_memory.h"
#include "document/problem.h"
#include "host/library_startup.h"

namespace {

enum class Place { Exercise, Controller, Windows };

QByteArray ExerciseWith(Place place, int count, bool known) {
  QByteArray root;
  QByteArray windows;
  QByteArray controller;
  for (int i = 0; i < count; ++i) {
    const QByteArray n = QByteArray::number(i);
    switch (place) {
      case Place::Exercise:
        root += known ? "<meta name=\"k" + n + "\" value=\"v\"/>" : "<note name=\"k" + n + "\" value=\"v\"/>";
        break;
      case Place::Controller:
        controller += known ? "<display step=\"Q1\"/>" : "<note step=\"Q1\"/>";
        break;
      case Place::Windows:
        windows += "<window name=\"W" + n + "\">" + (known ? "<step name=\"S" + n + "\"/>" : "<note/>") + "</window>";
        break;
    }
  }
  return "<krv version=\"1.0\">" + root + "<objects/><windows><window name=\"Question\"><step name=\"Q1\"/></window>" +
         windows + "</windows><layout type=\"full\"><frame window=\"Question\"/></layout><controller>" +
         "<display step=\"Q1\"/>" + controller + "</controller></krv>";
}

void ReadAndSave(benchmark::State& state, Place place, bool known) {
  krv::bench::benchApplication("bench_unknown_children");
  krv::registerSubsystems();
  const QByteArray xml = ExerciseWith(place, static_cast<int>(state.range(0)), known);
  double peak = 0;
  for (auto _ : state) {
    peak = krv::bench::PeakMiBOf([&] {
      krv::TKRVProblem problem;
      problem.LoadFromBytes(xml);
      benchmark::DoNotOptimize(problem.SaveToBytes().size());
    });
  }
  state.counters["peak_MiB"] = peak;
}

void UnknownInExercise(benchmark::State& state) { ReadAndSave(state, Place::Exercise, false); }
void PeerMetaInExercise(benchmark::State& state) { ReadAndSave(state, Place::Exercise, true); }
void UnknownInController(benchmark::State& state) { ReadAndSave(state, Place::Controller, false); }
void PeerDisplayInController(benchmark::State& state) { ReadAndSave(state, Place::Controller, true); }
void UnknownInEachWindow(benchmark::State& state) { ReadAndSave(state, Place::Windows, false); }
void PeerStepInEachWindow(benchmark::State& state) { ReadAndSave(state, Place::Windows, true); }

void Sizes(benchmark::internal::Benchmark* run) {
  run->RangeMultiplier(2)->Range(4000, 64000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(UnknownInExercise)->Apply(Sizes);
BENCHMARK(PeerMetaInExercise)->Apply(Sizes);
BENCHMARK(UnknownInController)->Apply(Sizes);
BENCHMARK(PeerDisplayInController)->Apply(Sizes);
BENCHMARK(UnknownInEachWindow)->Apply(Sizes);
BENCHMARK(PeerStepInEachWindow)->Apply(Sizes);

}  // namespace
