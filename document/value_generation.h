#pragma once

#include "platform/errors.h"

namespace krv {

class TKRVProblem;

// A variable's constraints could not be met this time; the generation pass is
// tried again.
class TKRVConstraintException : public KrvError {
 public:
  using KrvError::KrvError;
};

// A variable's constraints can never be met; further passes would not help.
class TKRVConstraintFatalException : public KrvError {
 public:
  using KrvError::KrvError;
};

// Computes every value of the exercise: every object forgets its values and
// generates them anew, in object order. A pass with failures drops all values and
// runs again, up to 50 passes; after the 50th the failures are logged as
// "Error in variable <name>: message". A fatal constraint failure ends the passes
// at once, values reset and nothing logged. No failure escapes. Returns the number
// of passes run.
int GenerateValues(TKRVProblem& problem);

}  // namespace krv
