#include "expr/real_program.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/real_comparison.h"
#include "core/variant_ops.h"
#include "expr/function_node.h"
#include "expr/function_values.h"
#include "expr/operator_nodes.h"
#include "expr/reference_nodes.h"
#include "expr/simple_nodes.h"

namespace krv {

namespace {

// Deeper trees are walked.
constexpr int kStackSize = 32;

// Where a step finds a number: its place among the program's numbers.
using Slot = std::uint16_t;
// Trees with more constants and values than slots are walked.
constexpr std::size_t kSlotCount = 0xFFFF;

// What a step computes: the operators, functions and constants are taken into the
// program, so that a run reads only the symbols from the tree. A binary operator takes
// both operands from the stack; or, as ...Leaf, its right operand straight from a slot
// (the push and the operation in one step); or, as Literal..., its left operand from a
// constant, once the right operand is computed; or, as Leaves..., both operands from
// slots, pushing the result (three steps in one). A comparison pushes a side that is a
// constant or value with its kind (PushSide), as a formatted number on either side
// compares by its own tolerance, and compares the two numbers on top of the stack
// (Compare), leaving 1 or 0; or, as CompareLeaves, compares two slots and pushes the
// result. Read puts the value of a symbol or reference into its slot, just before the
// step that uses it, so that the values are read in the order the walk reads them.
enum class StepKind : std::uint8_t {
  Read, Push, Negate, Function, PushSide, Compare, CompareLeaves,
  Add, Subtract, Multiply, Divide, Power,
  AddLeaf, SubtractLeaf, MultiplyLeaf, DivideLeaf, PowerLeaf,
  LiteralAdd, LiteralSubtract, LiteralMultiply, LiteralDivide, LiteralPower,
  LeavesAdd, LeavesSubtract, LeavesMultiply, LeavesDivide, LeavesPower,
};

// The four forms of a binary operator lie at fixed distances in StepKind.
constexpr int kLeafOffset = static_cast<int>(StepKind::AddLeaf) - static_cast<int>(StepKind::Add);
constexpr int kLiteralOffset = static_cast<int>(StepKind::LiteralAdd) - static_cast<int>(StepKind::Add);
constexpr int kLeavesOffset = static_cast<int>(StepKind::LeavesAdd) - static_cast<int>(StepKind::Add);

// One node of the tree in postfix order, or an operator with the slots it reads:
// `operandSlot` is the slot of Push and of the right operand (the left one of
// Literal...), `leftSlot` the left slot of Leaves...; Read writes slot `operandSlot` from
// read `leftSlot`. Once compiled, the steps reach their slots' numbers through pointers,
// a constant's into the program, a bound symbol's to the number its owner keeps, so that
// a run copies nothing before the steps.
struct Step {
  StepKind kind;
  std::uint8_t code = 0;  // a function's standard code, a side's index, a comparison's VarCompareOp
  Slot operandSlot = 0;
  Slot leftSlot = 0;
  const double* operand = nullptr;
  const double* left = nullptr;
};

// A symbol or reference whose value a Read step reads at each run (a bound symbol is
// not one: its number is copied to its slot as the run starts).
struct LeafRead {
  const TKRVExpr* node = nullptr;
  int reference = -1;  // in a RealFormula, the position of the number it reads
};

// The number of a double or a formatted number, the values arithmetic reads as numbers.
inline bool realNumberOf(const Variant& v, double& number) {
  const VarKind kind = v.kind();
  if (kind != VarKind::Double && kind != VarKind::Formatted) return false;
  number = v.toDouble();
  return true;
}

// The number of a symbol's or reference's value and whether it is a formatted number;
// false when it is no real number.
[[gnu::noinline]] bool readNumber(const TKRVExpr& node, double& number, bool& formatted) {
  if (node.Form == TKRVExprForm::Symbol) {
    const Variant value = static_cast<const TKRVExprSymbolicVar&>(node).Evaluate();
    formatted = value.kind() == VarKind::Formatted;
    return realNumberOf(value, number);
  }
  return static_cast<const TKRVExprVariable&>(node).ReadNumber(number, formatted);
}

// The stack form of a binary operator's step; false for OR and AND.
bool binaryStep(TKRVBinaryOp op, StepKind& kind) {
  switch (op) {
    case TKRVBinaryOp::Add: kind = StepKind::Add; return true;
    case TKRVBinaryOp::Subtract: kind = StepKind::Subtract; return true;
    case TKRVBinaryOp::Multiply: kind = StepKind::Multiply; return true;
    case TKRVBinaryOp::Divide: kind = StepKind::Divide; return true;
    case TKRVBinaryOp::Power: kind = StepKind::Power; return true;
    default: return false;
  }
}

StepKind withOffset(StepKind kind, int offset) { return static_cast<StepKind>(static_cast<int>(kind) + offset); }

// Whether the node is a constant whose value is a real number, then in `number`.
bool isRealLiteral(const TKRVExpr& node, double& number) {
  return node.Form == TKRVExprForm::Literal && realNumberOf(static_cast<const TKRVExprLiteral&>(node).Value(), number);
}

// Whether the node is a constant whose value is a real number, a symbol, or a reference
// to an object's own value.
bool isLeaf(const TKRVExpr& node) {
  double number = 0;
  switch (node.Form) {
    case TKRVExprForm::Literal: return isRealLiteral(node, number);
    case TKRVExprForm::Symbol: return true;
    case TKRVExprForm::Other: {
      const auto* reference = ExprAs<TKRVExprVariable>(node);
      return reference && !reference->Name.contains(u'.');
    }
    default: return false;
  }
}

// The comparison of a relation that compares two numbers as VarCompare does.
bool comparisonOf(const TKRVExprRelational& relation, VarCompareOp& op) {
  if (relation.IsEquation()) return false;
  switch (relation.Op) {
    case TKRVRelOp::GT: op = VarCompareOp::GT; return true;
    case TKRVRelOp::GE: op = VarCompareOp::GE; return true;
    case TKRVRelOp::LT: op = VarCompareOp::LT; return true;
    case TKRVRelOp::LE: op = VarCompareOp::LE; return true;
    case TKRVRelOp::EQ: op = VarCompareOp::EQ; return true;
    case TKRVRelOp::NE: op = VarCompareOp::NE; return true;
    default: return false;
  }
}

// The steps from `first` to `last` of a program, their numbers found through `source`
// (Operand, Left, Formatted, and Read, which reads a leaf into its slot), each result of
// + - * / checked (kChecked) as the walk checks it; or not, and then `allFinite` tells
// whether every result was a finite number: infinity and NaN, which every fault of the
// four gives, turn `poison` (a finite number times 0 leaves it at 0) into NaN for good,
// and a step that may raise (a power, a comparison) ends the run once it is, so that what
// it raises is what the checked run would raise.
// With `dividedByZero`, the checked run notes a finite number divided by zero instead of
// raising, and goes on with NaN.
template <bool kChecked, typename AnyStep, typename Slots>
[[gnu::noinline]] bool RunStepsOn(const AnyStep* first, const AnyStep* last, const Slots source, double& value,
                                   bool* allFinite, bool* dividedByZero) {
  double poison = 0;
  const auto arithmetic = [&poison, dividedByZero](VarOp op, double a, double b) {
    if constexpr (kChecked) {
      if (dividedByZero && op == VarOp::Divide && b == 0 && std::isfinite(a)) {
        *dividedByZero = true;
        return std::numeric_limits<double>::quiet_NaN();
      }
      return VarRealArithmetic(op, a, b);
    } else {
      double result = 0;
      switch (op) {
        case VarOp::Add: result = a + b; break;
        case VarOp::Subtract: result = a - b; break;
        case VarOp::Multiply: result = a * b; break;
        default: result = a / b;
      }
      poison += result * 0;
      return result;
    }
  };
  // Whether the run ends here, before a step that may raise.
  const auto poisoned = [&poison] { return !kChecked && poison != 0; };
  const auto stop = [&] {
    if (allFinite) *allFinite = poison == 0;
    return false;
  };
  // The top of the stack is kept apart, in `top`, and the rest in `below`.
  double below[kStackSize];
  int height = 0;
  double top = 0;
  double result = 0;
  bool formattedSide[2] = {false, false};
  for (const AnyStep* at = first; at != last; ++at) {
    const AnyStep& step = *at;
    const double operand = source.Operand(step);
    switch (step.kind) {
      case StepKind::Read:
        if (!source.Read(step)) return stop();
        break;
      case StepKind::Push:
        below[height++] = top;
        top = operand;
        break;
      case StepKind::PushSide:
        formattedSide[step.code] = source.Formatted(step.operandSlot);
        below[height++] = top;
        top = operand;
        break;
      case StepKind::Compare: {
        if (poisoned()) return stop();
        const auto op = static_cast<VarCompareOp>(step.code);
        top = VarCompareReals(op, below[--height], formattedSide[0], top, formattedSide[1]) ? 1 : 0;
        break;
      }
      case StepKind::CompareLeaves: {
        if (poisoned()) return stop();
        const auto op = static_cast<VarCompareOp>(step.code);
        below[height++] = top;
        const bool holds =
            VarCompareReals(op, source.Left(step), source.Formatted(step.leftSlot), operand,
                            source.Formatted(step.operandSlot));
        top = holds ? 1 : 0;
        break;
      }
      case StepKind::Negate: top = -top; break;
      case StepKind::Function:
        if (!RealStandardFunctionValue(step.code, top, result)) return stop();
        top = result;
        break;
      case StepKind::Add: top = arithmetic(VarOp::Add, below[--height], top); break;
      case StepKind::Subtract: top = arithmetic(VarOp::Subtract, below[--height], top); break;
      case StepKind::Multiply: top = arithmetic(VarOp::Multiply, below[--height], top); break;
      case StepKind::Divide: top = arithmetic(VarOp::Divide, below[--height], top); break;
      case StepKind::Power:
        if (poisoned() || !VarRealPower(below[--height], top, result)) return stop();
        top = result;
        break;
      case StepKind::AddLeaf: top = arithmetic(VarOp::Add, top, operand); break;
      case StepKind::SubtractLeaf: top = arithmetic(VarOp::Subtract, top, operand); break;
      case StepKind::MultiplyLeaf: top = arithmetic(VarOp::Multiply, top, operand); break;
      case StepKind::DivideLeaf: top = arithmetic(VarOp::Divide, top, operand); break;
      case StepKind::PowerLeaf:
        if (poisoned() || !VarRealPower(top, operand, result)) return stop();
        top = result;
        break;
      case StepKind::LiteralAdd: top = arithmetic(VarOp::Add, operand, top); break;
      case StepKind::LiteralSubtract: top = arithmetic(VarOp::Subtract, operand, top); break;
      case StepKind::LiteralMultiply: top = arithmetic(VarOp::Multiply, operand, top); break;
      case StepKind::LiteralDivide: top = arithmetic(VarOp::Divide, operand, top); break;
      case StepKind::LiteralPower:
        if (poisoned() || !VarRealPower(operand, top, result)) return stop();
        top = result;
        break;
      case StepKind::LeavesAdd:
        below[height++] = top;
        top = arithmetic(VarOp::Add, source.Left(step), operand);
        break;
      case StepKind::LeavesSubtract:
        below[height++] = top;
        top = arithmetic(VarOp::Subtract, source.Left(step), operand);
        break;
      case StepKind::LeavesMultiply:
        below[height++] = top;
        top = arithmetic(VarOp::Multiply, source.Left(step), operand);
        break;
      case StepKind::LeavesDivide:
        below[height++] = top;
        top = arithmetic(VarOp::Divide, source.Left(step), operand);
        break;
      case StepKind::LeavesPower:
        if (poisoned() || !VarRealPower(source.Left(step), operand, result)) return stop();
        below[height++] = top;
        top = result;
        break;
    }
  }
  if (allFinite) *allFinite = poison == 0;
  value = top;
  return true;
}

}  // namespace

class RealProgram {
 public:
  // The program of the tree under `root`; it has no steps when the tree is not made of
  // real arithmetic alone.
  explicit RealProgram(const TKRVExpr& root) {
    const bool compiled = root.Form == TKRVExprForm::Other ? AddComparison(root) : Add(root, 1);
    if (!compiled || numbers_.size() > kSlotCount) steps_.clear();
    if (numbers_.empty()) numbers_.push_back(0);
    ReadSymbolsOnceARun();
    for (Step& step : steps_) {
      step.operand = SlotNumber(step.operandSlot);
      step.left = SlotNumber(step.leftSlot);
    }
  }

  bool HasSteps() const { return !steps_.empty(); }
  // The steps read nothing but constants and bound numbers.
  bool ReadsBoundOnly() const { return HasSteps() && reads_.empty() && symbolReads_.empty(); }
  // The program ends in a comparison, which gives 1 or 0.
  bool Compares() const {
    return HasSteps() &&
           (steps_.back().kind == StepKind::Compare || steps_.back().kind == StepKind::CompareLeaves);
  }

  // Numbers the references the steps read in the order of `names`, which gets their
  // names; false when a step reads a symbol or a reference of another document.
  bool NumberReferences(const TKRVProblem* problem, std::vector<QString>& names) {
    names.clear();
    if (!bound_.empty()) return false;
    for (LeafRead& read : reads_) {
      if (read.node->Form == TKRVExprForm::Symbol) return false;
      const auto& reference = static_cast<const TKRVExprVariable&>(*read.node);
      if (reference.Problem != problem) return false;
      read.reference = static_cast<int>(names.size());
      names.push_back(reference.Name);
    }
    return true;
  }

  // The same operations as the tree walk on real numbers, in the same order; false as
  // soon as a value or a result is no real number, or while the program runs already.
  // `readLeaf(read, number, formatted)` reads the symbols and references.
  template <typename ReadLeaf>
  bool Run(double& value, const ReadLeaf& readLeaf, bool* dividedByZero = nullptr) const {
    if (!symbolReads_.empty()) return RunOnSymbolsRead(value, readLeaf);
    if (reads_.empty()) return RunOnFiniteNumbers(value, readLeaf, dividedByZero);
    // A symbol's callback that evaluates the same tree again walks it: the slots are in use.
    if (running_) return false;
    const QScopedValueRollback<bool> running(running_, true);
    return RunSteps<true>(value, readLeaf);
  }

 private:
  // A program that reads no value but bound symbols runs first without checking each
  // result, as a result that is no finite number is rare: when one was, the run is made
  // again with the checks, which raise its error or end it where the walk would. Reading
  // bound numbers has no effect, so running again changes nothing but the time.
  template <typename ReadLeaf>
  bool RunOnFiniteNumbers(double& value, const ReadLeaf& readLeaf, bool* dividedByZero) const {
    bool allFinite = true;
    const bool ran = RunSteps<false>(value, readLeaf, &allFinite);
    return allFinite ? ran : RunSteps<true>(value, readLeaf, nullptr, dividedByZero);
  }

  // A program whose every read is of a symbol asks each symbol's callback once as the run
  // starts, whatever the number of places that read it, and runs then as on bound numbers.
  // A callback that raises, or gives no real number, leaves the evaluation to the walk,
  // which asks again in its own order and raises what it raises.
  template <typename ReadLeaf>
  bool RunOnSymbolsRead(double& value, const ReadLeaf& readLeaf) const {
    if (running_) return false;
    const QScopedValueRollback<bool> running(running_, true);
    try {
      for (const auto& [read, slot] : symbolReads_) {
        bool formatted = false;
        if (!readLeaf(read, numbers_[slot], formatted)) return false;
        formatted_[slot] = formatted;
      }
    } catch (...) {
      return false;
    }
    return RunOnFiniteNumbers(value, readLeaf, nullptr);
  }

  // Where a run of the program's steps finds their numbers: through the steps' pointers,
  // reading the leaves by `readLeaf`.
  template <typename ReadLeaf>
  struct Slots {
    const RealProgram& program;
    // Held by value: a reader that keeps nothing takes no room, and the slots pass in one register.
    [[no_unique_address]] ReadLeaf readLeaf;
    double Operand(const Step& step) const { return *step.operand; }
    double Left(const Step& step) const { return *step.left; }
    bool Formatted(Slot slot) const { return program.formatted_[slot]; }
    bool Read(const Step& step) const {
      bool formatted = false;
      if (!readLeaf(program.reads_[step.leftSlot], program.numbers_[step.operandSlot], formatted)) return false;
      program.formatted_[step.operandSlot] = formatted;
      return true;
    }
  };

  template <bool kChecked, typename ReadLeaf>
  bool RunSteps(double& value, const ReadLeaf& readLeaf, bool* allFinite = nullptr,
                bool* dividedByZero = nullptr) const {
    const Slots<ReadLeaf> source{*this, readLeaf};
    return RunStepsOn<kChecked>(steps_.data(), steps_.data() + steps_.size(), source, value, allFinite, dividedByZero);
  }

  // The number a slot holds, where the runs find it; a Read step's read slot and the
  // slots of steps that read none (0) lie among the numbers too.
  const double* SlotNumber(Slot slot) const {
    for (const auto& [pointer, boundSlot] : bound_) {
      if (boundSlot == slot) return pointer;
    }
    return slot < numbers_.size() ? &numbers_[slot] : nullptr;
  }

  // When every read is of a symbol (no reference), the Read steps go: each symbol name is
  // read once as a run starts, into the slot of its first read, which the steps of its
  // later reads then use too.
  void ReadSymbolsOnceARun() {
    if (reads_.empty() || steps_.empty()) return;
    for (const LeafRead& read : reads_) {
      if (read.node->Form != TKRVExprForm::Symbol) return;
    }
    std::vector<Slot> slotOf(numbers_.size());
    for (std::size_t slot = 0; slot < slotOf.size(); ++slot) slotOf[slot] = static_cast<Slot>(slot);
    std::vector<Step> steps;
    for (const Step& step : steps_) {
      if (step.kind != StepKind::Read) {
        steps.push_back(step);
        continue;
      }
      const auto& symbol = static_cast<const TKRVExprSymbolicVar&>(*reads_[step.leftSlot].node);
      const auto same = std::find_if(symbolReads_.begin(), symbolReads_.end(), [&symbol](const auto& read) {
        return static_cast<const TKRVExprSymbolicVar&>(*read.first.node).Name == symbol.Name;
      });
      if (same == symbolReads_.end()) {
        symbolReads_.emplace_back(reads_[step.leftSlot], step.operandSlot);
      } else {
        slotOf[step.operandSlot] = same->second;
      }
    }
    for (Step& step : steps) {
      step.operandSlot = slotOf[step.operandSlot];
      step.leftSlot = slotOf[step.leftSlot];
    }
    steps_ = std::move(steps);
    reads_.clear();
  }

  // The steps of a relation comparing two numbers: its sides, then the comparison; false
  // for any other node (the walk also reads texts, lists and answer fields).
  bool AddComparison(const TKRVExpr& node) {
    const auto* relation = ExprAs<TKRVExprRelational>(node);
    VarCompareOp op{};
    if (!relation || !comparisonOf(*relation, op)) return false;
    if (isLeaf(*relation->Left) && isLeaf(*relation->Right)) {
      const Slot left = LeafSlot(*relation->Left);
      const Slot right = LeafSlot(*relation->Right);
      steps_.push_back({StepKind::CompareLeaves, static_cast<std::uint8_t>(op), right, left});
      return true;
    }
    if (!AddSide(*relation->Left, 0) || !AddSide(*relation->Right, 1)) return false;
    steps_.push_back({StepKind::Compare, static_cast<std::uint8_t>(op)});
    return true;
  }

  // A side that is a constant or value is pushed with its kind; any other is computed,
  // which gives a double.
  bool AddSide(const TKRVExpr& side, int index) {
    if (!isLeaf(side)) return Add(side, index + 1);
    steps_.push_back({StepKind::PushSide, static_cast<std::uint8_t>(index), LeafSlot(side)});
    return true;
  }

  // The slot of a leaf (isLeaf): a constant's is filled now, a bound symbol's as each
  // run starts (one slot for each number bound), any other value's by a Read step
  // appended here, just before the step that uses it.
  Slot LeafSlot(const TKRVExpr& node) {
    double number = 0;
    if (isRealLiteral(node, number)) {
      return NewSlot(number, static_cast<const TKRVExprLiteral&>(node).Value().kind() == VarKind::Formatted);
    }
    if (node.Form == TKRVExprForm::Symbol) {
      if (const double* bound = static_cast<const TKRVExprSymbolicVar&>(node).BoundValue()) {
        for (const auto& [pointer, slot] : bound_) {
          if (pointer == bound) return slot;
        }
        bound_.emplace_back(bound, NewSlot(0, false));
        return bound_.back().second;
      }
    }
    const Slot slot = NewSlot(0, false);
    steps_.push_back({StepKind::Read, 0, slot, static_cast<Slot>(std::min(reads_.size(), kSlotCount))});
    reads_.push_back({&node});
    return slot;
  }

  Slot NewSlot(double number, bool formatted) {
    numbers_.push_back(number);
    formatted_.push_back(formatted);
    return static_cast<Slot>(std::min(numbers_.size() - 1, kSlotCount));
  }

  // Appends the steps of the tree under `node`, whose value lands at stack height
  // `height`; false when the tree has a node no step computes.
  bool Add(const TKRVExpr& node, int height) {
    if (height > kStackSize) return false;
    switch (node.Form) {
      case TKRVExprForm::Literal:
      case TKRVExprForm::Symbol:
      case TKRVExprForm::Other: {
        if (!isLeaf(node)) return false;
        const Slot slot = LeafSlot(node);
        steps_.push_back({StepKind::Push, 0, slot});
        return true;
      }
      case TKRVExprForm::Binary: {
        const auto& binary = static_cast<const TKRVExprBinary&>(node);
        StepKind kind{};
        if (!binaryStep(binary.Op, kind)) return false;
        const TKRVExpr& left = *binary.Left();
        const TKRVExpr& right = *binary.Right();
        double number = 0;
        if (isLeaf(right)) {
          if (isLeaf(left)) {
            const Slot leftSlot = LeafSlot(left);
            const Slot rightSlot = LeafSlot(right);
            steps_.push_back({withOffset(kind, kLeavesOffset), 0, rightSlot, leftSlot});
            return true;
          }
          if (!Add(left, height)) return false;
          const Slot rightSlot = LeafSlot(right);
          steps_.push_back({withOffset(kind, kLeafOffset), 0, rightSlot});
          return true;
        }
        if (isRealLiteral(left, number)) {
          if (!Add(right, height)) return false;
          steps_.push_back({withOffset(kind, kLiteralOffset), 0, LeafSlot(left)});
          return true;
        }
        if (!Add(left, height) || !Add(right, height + 1)) return false;
        steps_.push_back({kind});
        return true;
      }
      case TKRVExprForm::Unary: {
        const auto& unary = static_cast<const TKRVExprUnary&>(node);
        if (unary.Op != TKRVUnaryOp::Minus || !Add(*unary.Operand(), height)) return false;
        steps_.push_back({StepKind::Negate});
        return true;
      }
      case TKRVExprForm::Function: {
        const auto& function = static_cast<const TKRVExprFunction&>(node);
        if (function.Arguments().size() != 1 || !HasRealFunctionValue(function.Code())) return false;
        if (!Add(*function.Arguments().front(), height)) return false;
        steps_.push_back({StepKind::Function, StandardFunctionCode(function.Code())});
        return true;
      }
    }
    return false;
  }

  friend class RealFormula;
  friend class RealFormulaStore;

  std::vector<Step> steps_;
  // Every slot's number, and whether it is a formatted number: the constants' are filled
  // once, the read values' at each run (a bound symbol's slot is not used).
  mutable std::vector<double> numbers_;
  mutable std::vector<std::uint8_t> formatted_;
  std::vector<std::pair<const double*, Slot>> bound_;
  std::vector<LeafRead> reads_;
  // The symbols read once as a run starts, and the slot each is read into.
  std::vector<std::pair<LeafRead, Slot>> symbolReads_;
  mutable bool running_ = false;
};

RealProgramCache::RealProgramCache() = default;

RealProgramCache::~RealProgramCache() = default;

void RealProgramCache::Drop() { program_.reset(); }

bool RealProgramCache::Evaluate(const TKRVExpr& root, double& value) const {
  if (!evaluatedOnce_) {
    evaluatedOnce_ = true;
    return false;
  }
  if (!program_) program_ = std::make_unique<RealProgram>(root);
  return program_->HasSteps() && program_->Run(value, [](const LeafRead& read, double& number, bool& formatted) {
    return readNumber(*read.node, number, formatted);
  });
}

bool RealProgramCache::EvaluateBound(const TKRVExpr& root, double& value, bool* dividedByZero) const {
  if (!evaluatedOnce_) return false;
  if (!program_) program_ = std::make_unique<RealProgram>(root);
  return program_->ReadsBoundOnly() &&
         program_->Run(value, [](const LeafRead&, double&, bool&) { return false; }, dividedByZero);
}

RealFormula::RealFormula() = default;

RealFormula::~RealFormula() = default;

RealFormula::RealFormula(RealFormula&&) noexcept = default;

RealFormula& RealFormula::operator=(RealFormula&&) noexcept = default;

bool RealFormula::Compile(const TKRVExpr& root, const TKRVProblem* problem) {
  program_.reset();
  references_.clear();
  compares_ = false;
  // Only these nodes evaluate through their program.
  const bool operation = root.Form == TKRVExprForm::Binary || root.Form == TKRVExprForm::Unary ||
                         root.Form == TKRVExprForm::Function || ExprAs<TKRVExprRelational>(root);
  if (!operation) return false;
  auto program = std::make_unique<RealProgram>(root);
  if (!program->HasSteps() || !program->NumberReferences(problem, references_)) {
    references_.clear();
    return false;
  }
  compares_ = program->Compares();
  program_ = std::move(program);
  return true;
}

bool RealFormula::Run(const Number* numbers, double& value) const {
  return program_->Run(value, [numbers](const LeafRead& read, double& number, bool& formatted) {
    number = numbers[read.reference].number;
    formatted = numbers[read.reference].formatted;
    return true;
  });
}

// A Read of the one reference, then an operation of + - * / or a comparison on its slot
// and a constant's (a formula reads no bound symbol).
bool RealFormula::IsOneOperation(OneOperation& operation) const {
  const std::vector<Step>& steps = program_->steps_;
  if (references_.size() != 1 || steps.size() != 2 || steps[0].kind != StepKind::Read) return false;
  const Step& step = steps[1];
  const Slot read = steps[0].operandSlot;
  VarOp arithmetic{};
  switch (step.kind) {
    case StepKind::CompareLeaves: break;
    case StepKind::LeavesAdd: arithmetic = VarOp::Add; break;
    case StepKind::LeavesSubtract: arithmetic = VarOp::Subtract; break;
    case StepKind::LeavesMultiply: arithmetic = VarOp::Multiply; break;
    case StepKind::LeavesDivide: arithmetic = VarOp::Divide; break;
    default: return false;
  }
  operation.compares = step.kind == StepKind::CompareLeaves;
  operation.op = operation.compares ? step.code : static_cast<std::uint8_t>(arithmetic);
  if ((step.leftSlot == read) == (step.operandSlot == read)) return false;
  operation.referenceFirst = step.leftSlot == read;
  const Slot constant = operation.referenceFirst ? step.operandSlot : step.leftSlot;
  operation.constant = program_->numbers_[constant];
  operation.constantFormatted = program_->formatted_[constant] != 0;
  return true;
}

// A step as a RealFormulaStore keeps it: without pointers, its numbers reached by slot.
struct RealFormulaStep {
  StepKind kind;
  std::uint8_t code;
  Slot operandSlot;
  Slot leftSlot;
};

namespace {

// Where a run of a stored formula finds its numbers: by slot among the formula's own, a
// reference's read from the numbers the caller gives.
struct StoredSlots {
  double* numbers;
  std::uint8_t* formatted;
  const RealFormula::Number* references;
  double Operand(const RealFormulaStep& step) const { return numbers[step.operandSlot]; }
  double Left(const RealFormulaStep& step) const { return numbers[step.leftSlot]; }
  bool Formatted(Slot slot) const { return formatted[slot]; }
  bool Read(const RealFormulaStep& step) const {
    const RealFormula::Number& read = references[step.leftSlot];
    numbers[step.operandSlot] = read.number;
    formatted[step.operandSlot] = read.formatted;
    return true;
  }
};

}  // namespace

RealFormulaStore::RealFormulaStore() = default;

RealFormulaStore::~RealFormulaStore() = default;

RealFormulaStore::RealFormulaStore(RealFormulaStore&&) noexcept = default;

RealFormulaStore& RealFormulaStore::operator=(RealFormulaStore&&) noexcept = default;

void RealFormulaStore::KeepUpTo(const Stored* last) {
  const std::size_t steps = last ? static_cast<std::size_t>(last->firstStep + last->stepCount) : 0;
  const std::size_t numbers = last ? static_cast<std::size_t>(last->firstSlot + last->slotCount) : 0;
  steps_.resize(steps);
  numbers_.resize(numbers);
  formatted_.resize(numbers);
}

// A Read step reads the number of its reference (its position among the numbers Run takes).
RealFormulaStore::Stored RealFormulaStore::Add(const RealFormula& formula) {
  const RealProgram& program = *formula.program_;
  Stored stored;
  stored.firstStep = static_cast<int>(steps_.size());
  stored.stepCount = static_cast<int>(program.steps_.size());
  stored.firstSlot = static_cast<int>(numbers_.size());
  stored.slotCount = static_cast<int>(program.numbers_.size());
  for (const Step& step : program.steps_) {
    const bool read = step.kind == StepKind::Read;
    const auto left = read ? static_cast<Slot>(program.reads_[step.leftSlot].reference) : step.leftSlot;
    steps_.push_back({step.kind, step.code, step.operandSlot, left});
  }
  numbers_.insert(numbers_.end(), program.numbers_.begin(), program.numbers_.end());
  formatted_.insert(formatted_.end(), program.formatted_.begin(), program.formatted_.end());
  return stored;
}

bool RealFormulaStore::Run(const Stored& formula, const RealFormula::Number* numbers, double& value) const {
  const RealFormulaStep* first = steps_.data() + formula.firstStep;
  const StoredSlots source{numbers_.data() + formula.firstSlot, formatted_.data() + formula.firstSlot, numbers};
  return RunStepsOn<true>(first, first + formula.stepCount, source, value, nullptr, nullptr);
}

}  // namespace krv
