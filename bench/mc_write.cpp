// Saving an exercise with 20 multiple choices of 6 rich-text choices each: the builder
// writes the whole exercise to compare it with its last saved bytes after every edit,
// so a user expects it well under 50 ms.
#include <benchmark/benchmark.h>

#include "answers/answer_objects.h"
#include "document/problem.h"
#include "document/stand_in_object.h"

namespace {

QByteArray TwentyChoiceLists() {
  QString objects;
  for (int m = 0; m < 20; ++m) {
    objects += QStringLiteral("<multchoice name=\"M%1\" columns=\"2\">").arg(m + 1);
    for (int i = 0; i < 6; ++i) {
      objects += QStringLiteral("<answer%1><rvxml><document stringtags=\"0\"><text textstyle=\"Bold\">Choice %2:</text>"
                                "<text br=\"0\"> the slope of the line through the two points</text>"
                                "<text>and the value it takes where it crosses the axis.</text></document></rvxml>"
                                "<msg><display step=\"Why%2\"/></msg></answer>")
                     .arg(i == 0 ? " correct=\"1\"" : "")
                     .arg(i + 1);
    }
    objects += QStringLiteral("</multchoice>");
  }
  return ("<krv version=\"1.0\"><objects>" + objects + "</objects></krv>").toUtf8();
}

void BM_WriteExercise(benchmark::State& state) {
  krv::registerStandInObjects();
  krv::registerAnswerObjects();
  krv::TKRVProblem problem;
  problem.LoadFromBytes(TwentyChoiceLists());
  for (auto _ : state) benchmark::DoNotOptimize(problem.SaveToBytes());
}
BENCHMARK(BM_WriteExercise)->Unit(benchmark::kMillisecond);

}  // namespace
