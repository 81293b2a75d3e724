#pragma once

#include <memory>

#include "expr/expr_node.h"

namespace krv {

class RealProgram;

// A tree that is evaluated again and again (every plot sample, every draw of an answer
// check, every generation's conditions and bounds) runs as a flat program on doubles when
// it is made of real arithmetic only: constants, symbols, references to a variable's own
// value, + - * / ^, negation and functions of one argument, or a comparison (> >= < <=
// = <>) of two such sides at the root. The program takes the tree's operators, function
// codes and constants in and reads the symbols' and references' values at each run (a
// bound symbol's through its pointer, a reference's through ExprHost::ReferencedNumber),
// in the order the walk reads them. A value that is no real number, or an operation that
// gives none, ends the run and leaves the evaluation to the tree walk, which then gives
// the value or the error. A comparison gives 1 or 0.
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
  // Forgets the program: the tree under the root was changed.
  void Drop();

 private:
  mutable std::unique_ptr<RealProgram> program_;
  mutable bool evaluatedOnce_ = false;
};

}  // namespace krv
