#include <gtest/gtest.h>

#include "support/run_krvtool.h"

namespace {

using krv::test::runKrvtool;

const QString Sample = QStringLiteral(KRV_SOURCE_DIR "/examples/multiple_choice.krvex");

QStringList WrongThenChecked(const QString& seed) {
  return {"--seed", seed, "play", Sample, "--answer", "M1=1", "--answer", "M2=0,2", "--answer", "TF1=0",
          "--press", "check", "--press", "close"};
}

TEST(MultChoicePlay, TheSeedRepeatsTheShuffleAndTheFeedback) {
  const auto run = runKrvtool(WrongThenChecked("7"));
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("answer M2=0,2")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("press check\npopup")) << run.out.toStdString();
  EXPECT_EQ(runKrvtool(WrongThenChecked("7")).out, run.out);
}

TEST(MultChoicePlay, BadChoicesFail) {
  for (const QString& answer : {QString("M1=9"), QString("M1=-1"), QString("M1=0,1"), QString("M2=x")}) {
    const auto run = runKrvtool({"play", Sample, "--answer", answer});
    EXPECT_EQ(run.exitCode, 1) << answer.toStdString();
    EXPECT_FALSE(run.err.isEmpty());
  }
}

}  // namespace
