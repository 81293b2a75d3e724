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

// A variable's value depends on itself through other variables. It passes every link
// of the cycle unchanged (the links do not wrap it in messages of their own), and
// further passes would find the same cycle.
class TKRVCircularReferenceException : public KrvError {
 public:
  using KrvError::KrvError;
};

// New values for a new attempt: the activity log emptied (unless the builder owns
// the document), the attempted mark cleared, every object's values forgotten, even
// those restored from saved state (`RerandomizeAll`), then the object manager's
// generation loop: under round-to-nearest every object generates its values, in
// object order. A pass with failures drops all values and runs again, up to 50
// passes; after the 50th the failures are logged as "Error in variable <name>:
// message". A fatal constraint failure ends the passes at once, values reset and
// nothing logged. A circular reference ends them at once too, logged with the
// failures of that pass so far. No failure escapes. Returns the number of passes
// run, which the document keeps (GenerationPasses).
int GenerateValues(TKRVProblem& problem);

}  // namespace krv
