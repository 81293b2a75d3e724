#pragma once

#include <cstdint>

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

// The work under way (a generation of values, a drawing) spent its budget.
class TKRVOverBudgetException : public KrvError {
 public:
  using KrvError::KrvError;
};

// What one generation of values may spend, all its passes together: every list element
// its evaluations produce, read or compare counts one (ChargeElementOperations), and it
// may take so long. Past either it fails with a message saying so and no pass follows.
// A list is charged before it is built, so the elements also bound the memory of its
// lists: half of what a single evaluation may have, as a generation evaluates for every
// variable and may take 50 passes.
inline constexpr std::int64_t kGenerationElementBudget = 5'000'000;
inline constexpr int kGenerationSeconds = 10;

// A generation's budget for the draws made while it lives: GenerateValues opens one for
// all its passes, and a variable drawn outside them, when first read, opens its own.
class GenerationBudgetScope {
 public:
  // With `always` false, the generation under way keeps its budget, if there is one.
  explicit GenerationBudgetScope(bool always = true);
  ~GenerationBudgetScope();
  GenerationBudgetScope(const GenerationBudgetScope&) = delete;
  GenerationBudgetScope& operator=(const GenerationBudgetScope&) = delete;

  struct Budget {
    std::int64_t spent = 0;
    std::int64_t deadline = 0;  // monotonic clock, nanoseconds
    bool overBudget = false;
    bool drawing = false;  // says so in its message
  };

 protected:
  Budget budget_;

 private:
  Budget* outer_;
  bool opened_;
};

// One drawing (a graph's plots, data points, labels and drawn objects together, a
// number line's settings and plots, a figure's elements, a chart's values) has the
// budget of a generation, whatever it reads: a variable drawn on first read spends from
// it, and a part that opens a scope of its own within the drawing shares the drawing's.
// Past it the drawing fails with "Drawing takes too much work (...)".
class DrawingBudgetScope : public GenerationBudgetScope {
 public:
  DrawingBudgetScope();
};

// The time each generation from now on may take (kGenerationSeconds, longer in a slowed
// build, until set): a test sets less, or a deadline already past, to find it reached.
void SetGenerationTimeAllowed(std::int64_t nanoseconds);
void ResetGenerationTimeAllowed();

// The elements the generation under way may still spend (the largest count outside
// one); raises the generation's failure once it ran out of elements or time.
std::int64_t GenerationElementsLeft();
// Counts the elements an evaluation of the generation under way spent.
void SpendGenerationElements(std::int64_t count);
// Counts `count` elements the work under way makes outside an evaluation (a drawing's
// points made from a list), raising its failure when they are not left.
void SpendElementsMade(std::int64_t count);
// Raises the failure of the work under way (a generation, a drawing) once it ran out of
// elements or time: read in every loop that may run long.
void CheckBudgetLeft();
// Marks the generation under way as past its budget and raises its failure.
[[noreturn]] void RaiseGenerationOverBudget();

// New values for a new attempt: the activity log emptied (unless the builder owns
// the document), the attempted mark cleared, every object's values forgotten, even
// those restored from saved state (`RerandomizeAll`), then the object manager's
// generation loop: under round-to-nearest every object generates its values, in
// object order. A pass with failures drops all values and runs again, up to 50
// passes; after the 50th the failures are logged as "Error in variable <name>:
// message". A fatal constraint failure ends the passes at once, values reset and
// nothing logged. A circular reference, or a generation past its budget, ends them at
// once too, logged with the failures of that pass so far. No failure escapes. Returns
// the number of passes run, which the document keeps (GenerationPasses).
int GenerateValues(TKRVProblem& problem);

}  // namespace krv
