#include <gtest/gtest.h>

#include "support/run_krvtool.h"

namespace {

using krv::test::runKrvtool;

const QString AidsExercise = QStringLiteral(KRV_SOURCE_DIR "/examples/learning_aids.krvgs");
const QString RuntimeExercise = QStringLiteral(KRV_SOURCE_DIR "/examples/runtime.krvgs");
const QString PausedInDetour = "state 2\nstatus Click Continue to see more.\nbar Continue\n";
const QString WaitingForS1 =
    "state 1\nstatus Enter any number or expression in the blue-outlined box, then click Check Answer.\n";

// Continue at the end of a detour takes the student back to the question, which
// still waits for its answers: nothing is graded and no try is counted.
TEST(KrvtoolPlayDetour, ContinueAfterADetourReturnsToTheQuestion) {
  const struct {
    const char* road;
    QStringList args;
    QString ends;
  } cases[] = {
      {"a detour link, nothing answered",
       {"play", AidsExercise, "--press", "click=DL1", "--press", "continue"},
       "press click=DL1\n" + PausedInDetour +
           "press continue\nstate 1\nstatus Enter your answers, then click Check Answer.\nbar Check Answer (disabled)\n"},
      {"Need Help after the first wrong try; the second try is still the student's",
       {"play", RuntimeExercise, "--press", "continue", "--answer", "S1=20", "--press", "check", "--press", "help", "--press",
        "continue", "--answer", "S1=22", "--press", "check"},
       "press help\n" + PausedInDetour + "press continue\n" + WaitingForS1 + "bar Check Answer\nanswer S1=22\n" + WaitingForS1 +
           "bar Check Answer\npress check\ncorrect picture="},
  };
  for (const auto& c : cases) {
    const auto run = runKrvtool(c.args);
    EXPECT_EQ(run.exitCode, 0) << c.road << ": " << run.err.toStdString();
    const qsizetype at = run.out.indexOf(c.ends.left(c.ends.indexOf('\n')));
    EXPECT_TRUE(at >= 0 && run.out.mid(at).startsWith(c.ends)) << c.road << ":\n" << run.out.toStdString();
  }
}

}  // namespace
