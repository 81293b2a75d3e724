#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "expr/expr_node.h"

namespace krv {

class RealProgram;
struct RealFormulaStep;

// A tree that is evaluated again and again (every plot sample, every draw of an answer
// check, every generation's conditions and bounds) runs as a flat program on doubles when
// it is made of real arithmetic only: constants, symbols, references to a variable's own
// value, + - * / ^, negation and functions of one argument, or a comparison (> >= < <=
// = <>) of two such sides at the root. The program takes the tree's operators, function
// codes and constants in and reads the symbols' and references' values at each run (a
// bound symbol's through its pointer, a reference's through ExprHost::ReferencedNumber),
// in the order the walk reads them; a program that reads symbols and no reference asks each
// symbol's callback once a run, as the run starts (a callback gives a symbol one value
// within an evaluation). A value that is no real number, or an operation that
// gives none, ends the run and leaves the evaluation to the tree walk, which then gives
// the value or the error. A comparison gives 1 or 0. The steps are small (the constants
// lie apart, a bound symbol's number is read through its pointer where it is used); a
// symbol's callback that evaluates the same tree while its program runs has it walked. A
// program that reads nothing but constants and bound symbols runs without a check of each
// sum, difference, product and quotient, and again with them when one was no finite number.
//
// Owned by the root node the tree is evaluated from; the first evaluation walks the
// tree, the second compiles it. A node's operator is fixed; its children, a function's
// code, a constant's value and a symbol's binding change only through the node's own
// writers (SetChild, AddArgument, MarkInverseNotation, SetValue, BindValue), which drop
// the programs of the nodes above (Drop).
class RealProgramCache {
 public:
  RealProgramCache();
  ~RealProgramCache();
  RealProgramCache(const RealProgramCache&) = delete;
  RealProgramCache& operator=(const RealProgramCache&) = delete;

  // The value of the tree under `root` in `value` (true), or false when the caller walks
  // the tree. Failures of the arithmetic are raised as the walk raises them.
  bool Evaluate(const TKRVExpr& root, double& value) const;
  // Evaluate for a program that reads nothing but constants and bound numbers: no
  // callback, document or list is reached, so the run needs none of an evaluation's
  // bookkeeping. False, with nothing run, for any other tree and before the tree's first
  // evaluation.
  // With `dividedByZero`, a finite number divided by zero (which raises the division
  // error, or for 0/0 the invalid operation) sets it instead of raising: the value is then to be
  // taken as undefined, whatever the run gives or raises after.
  bool EvaluateBound(const TKRVExpr& root, double& value, bool* dividedByZero = nullptr) const;
  // Forgets the program: the tree under the root was changed.
  void Drop();

 private:
  mutable std::unique_ptr<RealProgram> program_;
  mutable bool evaluatedOnce_ = false;
};

// The program a node of an operation or comparison runs (as RealProgramCache compiles it)
// when its every leaf is a constant or a reference to an object's own value, run on
// numbers its owner reads for the references: the owner reads them without the tree or
// the document host, and gets the value the node's evaluation gives from those numbers.
// It keeps nothing of the tree it was compiled from that it follows.
class RealFormula {
 public:
  // A reference's number, and whether it is a formatted number.
  struct Number {
    double number = 0;
    bool formatted = false;
  };

  RealFormula();
  ~RealFormula();
  RealFormula(RealFormula&&) noexcept;
  RealFormula& operator=(RealFormula&&) noexcept;

  // Compiles the tree under `root`; false, leaving no program, when the root is no such
  // node, or the tree reads anything else, or a reference to another document than
  // `problem`.
  bool Compile(const TKRVExpr& root, const TKRVProblem* problem);
  bool Compiled() const { return program_ != nullptr; }
  // The program is a comparison: its value is 1 or 0.
  bool Compares() const { return compares_; }
  // The names of the references the program reads, one for each read, in the order of the
  // numbers Run takes.
  const std::vector<QString>& References() const { return references_; }
  // The value for the references' `numbers`; false when an operation gives no real number
  // (the node's evaluation then walks the tree). Only once compiled.
  bool Run(const Number* numbers, double& value) const;

  // A formula that is one operation of its single reference and a constant: + - * / (its
  // value VarRealArithmetic of the two numbers) or a comparison (1 or 0 as VarCompareReals
  // gives, each number with its kind), which a caller computes as the run does, without
  // running the program.
  struct OneOperation {
    bool compares = false;
    std::uint8_t op = 0;  // a VarCompareOp when it compares, else a VarOp
    bool referenceFirst = false;  // the reference is the left operand
    bool constantFormatted = false;
    double constant = 0;
  };
  // The formula as one such operation; false for any other. Only once compiled.
  bool IsOneOperation(OneOperation& operation) const;

 private:
  friend class RealFormulaStore;

  std::unique_ptr<RealProgram> program_;
  std::vector<QString> references_;
  bool compares_ = false;
};

// Compiled formulas kept one after another, their steps in one array and their slots (the
// constants, and the numbers read at each run) in another: a caller that runs thousands
// of formulas (a generation plan, at every draw) reads them in the order it stored them,
// with no heap block of each to reach. Each runs in place as RealFormula::Run runs it.
class RealFormulaStore {
 public:
  // Where a stored formula lies.
  struct Stored {
    int firstStep = 0;
    int stepCount = 0;
    int firstSlot = 0;
    int slotCount = 0;
  };

  RealFormulaStore();
  ~RealFormulaStore();
  RealFormulaStore(RealFormulaStore&&) noexcept;
  RealFormulaStore& operator=(RealFormulaStore&&) noexcept;

  // Drops every formula stored after `last` (all of them when null).
  void KeepUpTo(const Stored* last);
  // Stores a compiled formula after the others; gives where it lies.
  Stored Add(const RealFormula& formula);
  // The value for the references' `numbers`, as RealFormula::Run gives it.
  bool Run(const Stored& formula, const RealFormula::Number* numbers, double& value) const;

 private:
  std::vector<RealFormulaStep> steps_;
  mutable std::vector<double> numbers_;
  mutable std::vector<std::uint8_t> formatted_;
};

}  // namespace krv
