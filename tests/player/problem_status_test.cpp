#include <gtest/gtest.h>

#include "document/problem.h"
#include "player/problem_status.h"

namespace krv {
namespace {

TEST(ProblemStatus, FollowsTheExerciseState) {
  TKRVProblem problem;
  struct Case {
    int state;
    bool allCorrect;
    bool revealed;
    const char* text;
  };
  const Case cases[] = {
      {esNotStarted, false, false, ""},
      {esPaused, false, false, "Click Continue to see more."},
      {esWaitingHint, false, false, "Please select a hint to continue."},
      {esComplete, true, true, "The exercise is complete."},
      {esComplete, false, false, "The exercise is complete."},
      {esComplete, false, true,
       "The exercise is complete. Roll your mouse over the red indicators to see incorrect answers."},
      {9, false, false, "kept"},
  };
  for (const Case& c : cases) {
    problem.SetExerciseState(c.state);
    problem.SetAllCorrect(c.allCorrect);
    problem.SetAnswersRevealed(c.revealed);
    EXPECT_EQ(ProblemStatusText(problem, "kept"), QString::fromUtf8(c.text)) << "state " << c.state;
  }
}

}  // namespace
}  // namespace krv
