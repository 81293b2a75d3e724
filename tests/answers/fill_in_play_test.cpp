#include <gtest/gtest.h>

#include "support/run_krvtool.h"

namespace {

using krv::test::runKrvtool;

const QString Sample = QStringLiteral(KRV_SOURCE_DIR "/examples/fill_in.krvex");

// The sample's four fill-ins answered, the first with a wrong word, and checked.
QStringList Answers(const QString& first) {
  return {"--answer", "FL1=" + first, "--answer", "FL2=@RT{b^{2}-4ac}", "--answer", "FL3=equal",
          "--answer", "FL4=not comparable", "--press", "check"};
}

TEST(FillInPlay, AWrongChoiceShowsItsMessageThenTheCorrectAnswers) {
  QStringList args{"--seed", "4", "play", Sample};
  args << Answers("square") << "--press" << "check" << "--press" << "check" << "--press" << "close";
  const auto run = runKrvtool(args);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out.count("| A square has four sides, not 8."), 2) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("popup modal width=70 banner=wrong\n| Sorry, your answer is not correct.\n"
                               "| Correct answers: polygon with 8 sides, @RT{b^{2}-4ac}, equal, not comparable\n"
                               "| Your answers: square, @RT{b^{2}-4ac}, equal, not comparable\n"))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.endsWith("state 3\nstatus The exercise is complete. Roll your mouse over the red indicators "
                               "to see incorrect answers.\n"))
      << run.out.toStdString();
  EXPECT_EQ(runKrvtool(args).out, run.out) << "the seed repeats the run, shuffle included";
}

TEST(FillInPlay, ARightChoiceCompletesAndAnUnknownTextFails) {
  QStringList args{"--seed", "4", "play", Sample};
  const auto right = runKrvtool(args + Answers("polygon with 8 sides"));
  EXPECT_TRUE(right.out.contains("press check\ncorrect picture=")) << right.out.toStdString();

  const auto unknown = runKrvtool(args + QStringList{"--answer", "FL1=hexagon"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_TRUE(unknown.err.contains("FL1 has no choice \"hexagon\"")) << unknown.err.toStdString();
  const auto blank = runKrvtool(args + QStringList{"--answer", "FL1=", "--press", "check"});
  EXPECT_EQ(blank.exitCode, 0) << blank.err.toStdString();
}

}  // namespace
