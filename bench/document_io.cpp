// Loading and saving a large exercise: an author opening or saving a 1 MB
// exercise (hundreds of variables, answer fields and steps) should wait well
// under a tenth of a second for either (load < 100 ms, save < 50 ms). An exercise with
// 50,000 meta entries loads and saves well under a second.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include "document/problem.h"
#include "document/stand_in_object.h"

namespace {

[[maybe_unused]] const bool objectKindsRegistered = (krv::registerStandInObjects(), true);

QByteArray generatedExercise(qsizetype minimumSize) {
  QByteArray objects;
  QByteArray windows;
  QByteArray controller;
  for (int i = 1; objects.size() + windows.size() + controller.size() < minimumSize; ++i) {
    const QByteArray n = QByteArray::number(i);
    objects += "<var name=\"V" + n + "\" type=\"int\" comments=\"side &amp; length " + n +
               "\"><constraint><limits><limit type=\"ge\">2</limit><limit type=\"le\">" + n +
               "0</limit></limits></constraint></var>"
               "<field name=\"S" + n + "\" format=\"#.##\" rule=\"anyform\"><solution><expr>V" + n +
               "*2 + 1</expr></solution></field>";
    windows += "<step name=\"Q" + n + "\" pause=\"1\"><rvxml><document stringtags=\"0\">"
               "<text>A rectangle is </text><control name=\"V" + n + "\" br=\"0\"/>"
               "<text br=\"0\"> cm wide. What is twice its width plus one, in cm\xC2\xB2?</text>"
               "<control name=\"S" + n + "\"/></document></rvxml></step>";
    controller += "<display step=\"Q" + n + "\"/>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<krv version=\"1.0\">"
         "<meta name=\"title\" value=\"Generated\"/><meta name=\"qtype\" value=\"Numeric\"/>"
         "<toolbuttons names=\"over,mnum,super\"/><styles/><objects>" +
         objects + "</objects><windows><window name=\"W1\">" + windows +
         "</window></windows><layout type=\"full\"><frame window=\"W1\"/></layout><controller>" + controller +
         "</controller></krv>";
}

const QByteArray& exercise() {
  static const QByteArray bytes = generatedExercise(1024 * 1024);
  return bytes;
}

void BM_LoadExercise(benchmark::State& state) {
  krv::TKRVProblem problem;
  for (auto _ : state) problem.LoadFromBytes(exercise());
  state.SetBytesProcessed(state.iterations() * exercise().size());
}
BENCHMARK(BM_LoadExercise)->Unit(benchmark::kMillisecond);

void BM_SaveExercise(benchmark::State& state) {
  krv::TKRVProblem problem;
  problem.LoadFromBytes(exercise());
  qsizetype written = 0;
  for (auto _ : state) {
    const QByteArray bytes = problem.SaveToBytes();
    written = bytes.size();
    benchmark::DoNotOptimize(bytes.constData());
  }
  state.SetBytesProcessed(state.iterations() * written);
}
BENCHMARK(BM_SaveExercise)->Unit(benchmark::kMillisecond);

QByteArray exerciseWithMeta(int entries) {
  QByteArray meta;
  for (int i = 0; i < entries; ++i) {
    const QByteArray n = QByteArray::number(i);
    meta += "<meta name=\"key" + n + "\" value=\"value " + n + "\"/>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<krv version=\"1.0\">" + meta + "<objects/></krv>";
}

void BM_LoadFiftyThousandMeta(benchmark::State& state) {
  const QByteArray bytes = exerciseWithMeta(50000);
  krv::TKRVProblem problem;
  for (auto _ : state) problem.LoadFromBytes(bytes);
}
BENCHMARK(BM_LoadFiftyThousandMeta)->Unit(benchmark::kMillisecond);

void BM_SaveFiftyThousandMeta(benchmark::State& state) {
  krv::TKRVProblem problem;
  problem.LoadFromBytes(exerciseWithMeta(50000));
  for (auto _ : state) benchmark::DoNotOptimize(problem.SaveToBytes());
}
BENCHMARK(BM_SaveFiftyThousandMeta)->Unit(benchmark::kMillisecond);

}  // namespace
