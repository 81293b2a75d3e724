#pragma once

#include <gtest/gtest.h>

namespace krv {

// The start-up of every program, so that exercises hold real variables, formulas and
// answer objects and their controls can be placed. Suites call it before their tests
// (another suite of this binary registers stand-ins in their place).
void registerExerciseObjects();

class ExerciseObjectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registerExerciseObjects(); }
};

}  // namespace krv
