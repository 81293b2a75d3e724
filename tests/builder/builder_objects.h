#pragma once

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace krv {

// The start-up of every program, so that exercises hold real variables, formulas and
// answer objects and their controls can be placed. Suites call it before their tests
// (another suite of this binary registers stand-ins in their place).
void registerExerciseObjects();

// An exercise of one window "Question" whose step Q1 holds `text`, with an unplaced
// feedback window "Feedback", in the full layout, holding `objects`.
QByteArray EditingExercise(const QString& objects, const QString& text = {});

class ExerciseObjectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registerExerciseObjects(); }
};

}  // namespace krv
