#pragma once

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

#include "document/authoring_surface.h"
#include "document/object_kinds.h"

namespace krv {

// An exercise of one window "Question" whose step Q1 holds `text`, with an unplaced
// feedback window "Feedback", in the full layout, holding `objects`.
QByteArray EditingExercise(const QString& objects, const QString& text = {});

// An exercise that holds only `objects`: no windows, no layout.
QByteArray ObjectsExercise(const QByteArray& objects);

// The class and the dialog registered for every object kind when it is made, put back
// when it ends: what a test registers in their place does not outlive it.
class KeptRegistrations {
 public:
  KeptRegistrations();
  ~KeptRegistrations();
  KeptRegistrations(const KeptRegistrations&) = delete;
  KeptRegistrations& operator=(const KeptRegistrations&) = delete;

 private:
  std::vector<ObjectFactory> factories_;
  std::vector<ObjectDialogEntry> dialogs_;
};

// The binary's environment registers every object kind and dialog as the programs do;
// each test starts from those registrations and leaves them as it found them.
class ExerciseObjectsTest : public ::testing::Test {
 private:
  KeptRegistrations registrations_;
};

}  // namespace krv
