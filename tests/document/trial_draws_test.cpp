#include <gtest/gtest.h>

#include <stdexcept>

#include "core/random.h"
#include "document/problem.h"
#include "document/trial_draws.h"

namespace krv {
namespace {

// Trial draws are made in a copy of the exercise, one call a draw, and leave the exercise
// and the generator as they found them, also when the judging throws. Rows: no draw / a
// few x the judging ends / throws in the last draw.
TEST(TrialDraws, DrawInACopyAndGiveTheGeneratorBack) {
  struct Row {
    int draws;
    bool throws;
  } const rows[] = {{0, false}, {3, false}, {3, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.draws << " draws" << (row.throws ? ", throwing" : ""));
    TKRVProblem problem;
    problem.LoadFromBytes(R"(<krv><objects><var name="V1"/></objects></krv>)");
    const QByteArray written = problem.SaveToBytes();
    SeedRandom(11);
    const std::uint64_t next = RandomEngine()();
    SeedRandom(11);
    int calls = 0;
    const auto judge = [&](TKRVProblem& copy) {
      ++calls;
      EXPECT_NE(&copy, &problem);
      EXPECT_NE(copy.FindObject("V2"), nullptr) << "the copy as changed before the draws";
      RandomEngine()();  // what a draw takes of the generator
      if (row.throws && calls == row.draws) throw std::runtime_error("judged");
    };
    try {
      TrialDraws trial(problem);
      trial.Copy().NewVariable();
      trial.Draw(row.draws, judge);
      EXPECT_FALSE(row.throws);
    } catch (const std::runtime_error&) {
      EXPECT_TRUE(row.throws);
    }
    EXPECT_EQ(calls, row.draws);
    EXPECT_EQ(RandomEngine()(), next) << "the generator's next number kept";
    EXPECT_EQ(problem.SaveToBytes(), written);
    EXPECT_EQ(problem.FindObject("V2"), nullptr);
  }
}

}  // namespace
}  // namespace krv
