// Writing and sorting the steps of a large guided solution: the builder writes the
// whole exercise on every change check, so writing the windows of 200 steps (about
// 1 KB of rich text each, 40 detours) with their content brought to normal form
// should take well under 50 ms, and sorting them under 1 ms.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "document/problem.h"
#include "document/stand_in_object.h"
#include "document/window_manager.h"
#include "platform/xml/document.h"

namespace {

[[maybe_unused]] const bool objectKindsRegistered = (krv::registerStandInObjects(), true);

// Steps in groups of five: an owner whose detour lists the next two, which are
// not displayed, and two plain steps.
QByteArray guidedSolution() {
  QByteArray steps;
  QByteArray controller;
  const QByteArray paragraph =
      "<text>The rectangle is </text><control name=\"V1\" br=\"0\"/><text br=\"0\"> cm wide, and its length is "
      "two more than its width; write the area as a product and then expand it.</text>";
  for (int i = 0; i < 200; ++i) {
    const QByteArray n = QByteArray::number(i);
    QByteArray detour;
    if (i % 5 == 0)
      detour = "<detour><step name=\"G" + QByteArray::number(i + 1) + "\"/><step name=\"G" +
               QByteArray::number(i + 2) + "\"/></detour>";
    steps += "<step name=\"G" + n + "\"" + (i % 3 == 0 ? " pause=\"1\"" : "") + ">" + detour +
             "<msgwrong><expr>~S1 &lt; 3</expr><display step=\"G" + n + "\"/></msgwrong><rvxml><document>" +
             paragraph + paragraph + paragraph + paragraph + "</document></rvxml></step>";
    if (i % 5 != 1 && i % 5 != 2) controller = "<display step=\"G" + n + "\"/>" + controller;
  }
  return "<krv><meta name=\"problemtype\" value=\"guided\"/><windows><window name=\"W\">" + steps +
         "</window></windows><layout type=\"full\"><frame window=\"W\"/></layout><controller>" + controller +
         "</controller></krv>";
}

void BM_WriteGuidedWindows(benchmark::State& state) {
  krv::TKRVProblem problem;
  problem.LoadFromBytes(guidedSolution());
  problem.SetAuthoring(true);  // the builder's writes bring every step to normal form
  for (auto _ : state) {
    krv::xml::Document document;
    problem.WindowManager().WriteXML(document.createDocumentElement(QStringLiteral("windows")));
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_WriteGuidedWindows)->Unit(benchmark::kMillisecond);

void BM_SortGuidedSteps(benchmark::State& state) {
  krv::TKRVProblem problem;
  problem.LoadFromBytes(guidedSolution());
  for (auto _ : state) problem.WindowManager().SortSteps();
}
BENCHMARK(BM_SortGuidedSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
