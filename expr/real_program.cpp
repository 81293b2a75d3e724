#include "expr/real_program.h"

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

// What a step computes: the operators, functions and constants are taken into the
// steps, so that a run reads only the symbols from the tree. A binary operator takes
// both operands from the stack; or, as ...Leaf, its right operand straight from a
// constant or symbol (the push and the operation in one step); or, as Literal..., its
// left operand from a constant, once the right operand is computed; or, as Leaves...,
// both operands from constants or symbols, pushing the result (three steps in one).
// A comparison pushes a side that is a constant or value with its kind (PushSide), as a
// formatted number on either side compares by its own tolerance, and compares the two
// numbers on top of the stack (Compare), leaving 1 or 0; or, as CompareLeaves, reads
// both sides from constants or values and pushes the result.
enum class StepKind : std::uint8_t {
  Push, Negate, Function, PushSide, Compare, CompareLeaves,
  Add, Subtract, Multiply, Divide, Power,
  AddLeaf, SubtractLeaf, MultiplyLeaf, DivideLeaf, PowerLeaf,
  LiteralAdd, LiteralSubtract, LiteralMultiply, LiteralDivide, LiteralPower,
  LeavesAdd, LeavesSubtract, LeavesMultiply, LeavesDivide, LeavesPower,
};

// The four forms of a binary operator lie at fixed distances in StepKind.
constexpr int kLeafOffset = static_cast<int>(StepKind::AddLeaf) - static_cast<int>(StepKind::Add);
constexpr int kLiteralOffset = static_cast<int>(StepKind::LiteralAdd) - static_cast<int>(StepKind::Add);
constexpr int kLeavesOffset = static_cast<int>(StepKind::LeavesAdd) - static_cast<int>(StepKind::Add);

// A constant or value an operation reads: a constant's number is taken in; a bound
// symbol's number is read through its pointer at each run; any other symbol's value
// through its callback, and a reference's value from the document.
struct Leaf {
  double number = 0;
  bool formatted = false;  // a constant that is a formatted number
  int reference = -1;      // in a RealFormula, the position of the reference it reads
  const double* bound = nullptr;
  // A symbol or reference read at each run (in a RealFormula only told apart from a
  // constant, never followed).
  const TKRVExpr* read = nullptr;
};

// One node of the tree in postfix order, or an operator with the constants or symbols it
// reads: `operand` is the leaf of Push and of the right operand (the left one of
// Literal...), `left` the left leaf of Leaves....
struct Step {
  StepKind kind;
  std::uint8_t code = 0;  // a function's standard code, a side's index, a comparison's VarCompareOp
  Leaf operand;
  Leaf left;
};

// The number of a double or a formatted number, the values arithmetic reads as numbers.
inline bool realNumberOf(const Variant& v, double& number) {
  const VarKind kind = v.kind();
  if (kind != VarKind::Double && kind != VarKind::Formatted) return false;
  number = v.toDouble();
  return true;
}

// The number of a symbol's or reference's value and whether it is a formatted number;
// false when it is no real number. Out of line, so that a step that reads a constant
// stays small.
[[gnu::noinline]] bool readNumber(const TKRVExpr& node, double& number, bool& formatted) {
  if (node.Form == TKRVExprForm::Symbol) {
    const Variant value = static_cast<const TKRVExprSymbolicVar&>(node).Evaluate();
    formatted = value.kind() == VarKind::Formatted;
    return realNumberOf(value, number);
  }
  return static_cast<const TKRVExprVariable&>(node).ReadNumber(number, formatted);
}

// The number of the constant or value a step reads and whether it is a formatted number;
// false when it is no real number. `readLeaf` reads a symbol's or reference's.
template <typename ReadLeaf>
inline bool leafValue(const Leaf& leaf, double& number, bool& formatted, const ReadLeaf& readLeaf) {
  if (leaf.read) return readLeaf(leaf, number, formatted);
  number = leaf.bound ? *leaf.bound : leaf.number;
  formatted = leaf.formatted;
  return true;
}

template <typename ReadLeaf>
inline bool leafNumber(const Leaf& leaf, double& number, const ReadLeaf& readLeaf) {
  bool formatted = false;
  return leafValue(leaf, number, formatted, readLeaf);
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
// to an object's own value, then as `leaf`.
bool leafOf(const TKRVExpr& node, Leaf& leaf) {
  switch (node.Form) {
    case TKRVExprForm::Literal:
      leaf.formatted = static_cast<const TKRVExprLiteral&>(node).Value().kind() == VarKind::Formatted;
      return isRealLiteral(node, leaf.number);
    case TKRVExprForm::Symbol: {
      const auto& symbol = static_cast<const TKRVExprSymbolicVar&>(node);
      leaf.bound = symbol.BoundValue();
      if (!leaf.bound) leaf.read = &symbol;
      return true;
    }
    case TKRVExprForm::Other: {
      const auto* reference = ExprAs<TKRVExprVariable>(node);
      if (!reference || reference->Name.contains(u'.')) return false;
      leaf.read = reference;
      return true;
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

}  // namespace

class RealProgram {
 public:
  // The program of the tree under `root`; it has no steps when the tree is not made of
  // real arithmetic alone.
  explicit RealProgram(const TKRVExpr& root) {
    const bool compiled = root.Form == TKRVExprForm::Other ? AddComparison(root) : Add(root, 1);
    if (!compiled) steps_.clear();
  }

  bool HasSteps() const { return !steps_.empty(); }
  // The program ends in a comparison, which gives 1 or 0.
  bool Compares() const {
    return HasSteps() && (steps_.back().kind == StepKind::Compare || steps_.back().kind == StepKind::CompareLeaves);
  }

  // Numbers the references the steps read in the order of `names`, which gets their
  // names; false when a step reads a symbol or a reference of another document.
  bool NumberReferences(const TKRVProblem* problem, std::vector<QString>& names) {
    names.clear();
    for (Step& step : steps_) {
      for (Leaf* leaf : {&step.left, &step.operand}) {
        if (leaf->bound || (leaf->read && leaf->read->Form == TKRVExprForm::Symbol)) return false;
        if (!leaf->read) continue;
        const auto& reference = static_cast<const TKRVExprVariable&>(*leaf->read);
        if (reference.Problem != problem) return false;
        leaf->reference = static_cast<int>(names.size());
        names.push_back(reference.Name);
      }
    }
    return true;
  }

  // The same operations as the tree walk on real numbers, in the same order; false as
  // soon as a value or a result is no real number. `readLeaf(leaf, number, formatted)`
  // reads the symbols and references.
  template <typename ReadLeaf>
  bool Run(double& value, const ReadLeaf& readLeaf) const {
    // The top of the stack is kept apart, in `top`, and the rest in `below`.
    double below[kStackSize];
    int height = 0;
    double top = 0;
    double left = 0;
    double operand = 0;
    double result = 0;
    bool formattedSide[2] = {false, false};
    for (const Step& step : steps_) {
      switch (step.kind) {
        case StepKind::Push:
          if (!leafNumber(step.operand, operand, readLeaf)) return false;
          below[height++] = top;
          top = operand;
          break;
        case StepKind::PushSide:
          if (!leafValue(step.operand, operand, formattedSide[step.code], readLeaf)) return false;
          below[height++] = top;
          top = operand;
          break;
        case StepKind::Compare: {
          const auto op = static_cast<VarCompareOp>(step.code);
          top = VarCompareReals(op, below[--height], formattedSide[0], top, formattedSide[1]) ? 1 : 0;
          break;
        }
        case StepKind::CompareLeaves: {
          bool leftFormatted = false;
          bool rightFormatted = false;
          if (!leafValue(step.left, left, leftFormatted, readLeaf) ||
              !leafValue(step.operand, operand, rightFormatted, readLeaf)) {
            return false;
          }
          const auto op = static_cast<VarCompareOp>(step.code);
          below[height++] = top;
          top = VarCompareReals(op, left, leftFormatted, operand, rightFormatted) ? 1 : 0;
          break;
        }
        case StepKind::Negate: top = -top; break;
        case StepKind::Function:
          if (!RealStandardFunctionValue(step.code, top, result)) return false;
          top = result;
          break;
        case StepKind::Add: top = VarRealArithmetic(VarOp::Add, below[--height], top); break;
        case StepKind::Subtract: top = VarRealArithmetic(VarOp::Subtract, below[--height], top); break;
        case StepKind::Multiply: top = VarRealArithmetic(VarOp::Multiply, below[--height], top); break;
        case StepKind::Divide: top = VarRealArithmetic(VarOp::Divide, below[--height], top); break;
        case StepKind::Power:
          if (!VarRealPower(below[--height], top, result)) return false;
          top = result;
          break;
        case StepKind::AddLeaf:
          if (!leafNumber(step.operand, operand, readLeaf)) return false;
          top = VarRealArithmetic(VarOp::Add, top, operand);
          break;
        case StepKind::SubtractLeaf:
          if (!leafNumber(step.operand, operand, readLeaf)) return false;
          top = VarRealArithmetic(VarOp::Subtract, top, operand);
          break;
        case StepKind::MultiplyLeaf:
          if (!leafNumber(step.operand, operand, readLeaf)) return false;
          top = VarRealArithmetic(VarOp::Multiply, top, operand);
          break;
        case StepKind::DivideLeaf:
          if (!leafNumber(step.operand, operand, readLeaf)) return false;
          top = VarRealArithmetic(VarOp::Divide, top, operand);
          break;
        case StepKind::PowerLeaf:
          if (!leafNumber(step.operand, operand, readLeaf) || !VarRealPower(top, operand, result)) return false;
          top = result;
          break;
        case StepKind::LiteralAdd:
          if (!leafNumber(step.operand, operand, readLeaf)) return false;
          top = VarRealArithmetic(VarOp::Add, operand, top);
          break;
        case StepKind::LiteralSubtract:
          if (!leafNumber(step.operand, operand, readLeaf)) return false;
          top = VarRealArithmetic(VarOp::Subtract, operand, top);
          break;
        case StepKind::LiteralMultiply:
          if (!leafNumber(step.operand, operand, readLeaf)) return false;
          top = VarRealArithmetic(VarOp::Multiply, operand, top);
          break;
        case StepKind::LiteralDivide:
          if (!leafNumber(step.operand, operand, readLeaf)) return false;
          top = VarRealArithmetic(VarOp::Divide, operand, top);
          break;
        case StepKind::LiteralPower:
          if (!leafNumber(step.operand, operand, readLeaf) || !VarRealPower(operand, top, result)) return false;
          top = result;
          break;
        case StepKind::LeavesAdd:
          if (!leafNumber(step.left, left, readLeaf) || !leafNumber(step.operand, operand, readLeaf)) return false;
          below[height++] = top;
          top = VarRealArithmetic(VarOp::Add, left, operand);
          break;
        case StepKind::LeavesSubtract:
          if (!leafNumber(step.left, left, readLeaf) || !leafNumber(step.operand, operand, readLeaf)) return false;
          below[height++] = top;
          top = VarRealArithmetic(VarOp::Subtract, left, operand);
          break;
        case StepKind::LeavesMultiply:
          if (!leafNumber(step.left, left, readLeaf) || !leafNumber(step.operand, operand, readLeaf)) return false;
          below[height++] = top;
          top = VarRealArithmetic(VarOp::Multiply, left, operand);
          break;
        case StepKind::LeavesDivide:
          if (!leafNumber(step.left, left, readLeaf) || !leafNumber(step.operand, operand, readLeaf)) return false;
          below[height++] = top;
          top = VarRealArithmetic(VarOp::Divide, left, operand);
          break;
        case StepKind::LeavesPower:
          if (!leafNumber(step.left, left, readLeaf) || !leafNumber(step.operand, operand, readLeaf) ||
              !VarRealPower(left, operand, result)) {
            return false;
          }
          below[height++] = top;
          top = result;
          break;
      }
    }
    value = top;
    return true;
  }

 private:
  // The steps of a relation comparing two numbers: its sides, then the comparison; false
  // for any other node (the walk also reads texts, lists and answer fields).
  bool AddComparison(const TKRVExpr& node) {
    const auto* relation = ExprAs<TKRVExprRelational>(node);
    VarCompareOp op{};
    if (!relation || !comparisonOf(*relation, op)) return false;
    Leaf left;
    Leaf right;
    if (leafOf(*relation->Left, left) && leafOf(*relation->Right, right)) {
      steps_.push_back({StepKind::CompareLeaves, static_cast<std::uint8_t>(op), right, left});
      return true;
    }
    if (!AddSide(*relation->Left, 0) || !AddSide(*relation->Right, 1)) return false;
    steps_.push_back({StepKind::Compare, static_cast<std::uint8_t>(op), {}, {}});
    return true;
  }

  // A side that is a constant or value is pushed with its kind; any other is computed,
  // which gives a double.
  bool AddSide(const TKRVExpr& side, int index) {
    Leaf leaf;
    if (!leafOf(side, leaf)) return Add(side, index + 1);
    steps_.push_back({StepKind::PushSide, static_cast<std::uint8_t>(index), leaf, {}});
    return true;
  }

  // Appends the steps of the tree under `node`, whose value lands at stack height
  // `height`; false when the tree has a node no step computes.
  bool Add(const TKRVExpr& node, int height) {
    if (height > kStackSize) return false;
    switch (node.Form) {
      case TKRVExprForm::Literal:
      case TKRVExprForm::Symbol:
      case TKRVExprForm::Other: {
        Leaf leaf;
        if (!leafOf(node, leaf)) return false;
        steps_.push_back({StepKind::Push, 0, leaf, {}});
        return true;
      }
      case TKRVExprForm::Binary: {
        const auto& binary = static_cast<const TKRVExprBinary&>(node);
        StepKind kind{};
        if (!binaryStep(binary.Op, kind)) return false;
        const TKRVExpr& left = *binary.Left();
        const TKRVExpr& right = *binary.Right();
        Leaf leftLeaf;
        Leaf rightLeaf;
        if (leafOf(right, rightLeaf)) {
          if (leafOf(left, leftLeaf)) {
            steps_.push_back({withOffset(kind, kLeavesOffset), 0, rightLeaf, leftLeaf});
            return true;
          }
          if (!Add(left, height)) return false;
          steps_.push_back({withOffset(kind, kLeafOffset), 0, rightLeaf, {}});
          return true;
        }
        if (isRealLiteral(left, leftLeaf.number)) {
          if (!Add(right, height)) return false;
          steps_.push_back({withOffset(kind, kLiteralOffset), 0, leftLeaf, {}});
          return true;
        }
        if (!Add(left, height) || !Add(right, height + 1)) return false;
        steps_.push_back({kind, 0, {}, {}});
        return true;
      }
      case TKRVExprForm::Unary: {
        const auto& unary = static_cast<const TKRVExprUnary&>(node);
        if (unary.Op != TKRVUnaryOp::Minus || !Add(*unary.Operand(), height)) return false;
        steps_.push_back({StepKind::Negate, 0, {}, {}});
        return true;
      }
      case TKRVExprForm::Function: {
        const auto& function = static_cast<const TKRVExprFunction&>(node);
        if (function.Arguments().size() != 1 || !HasRealFunctionValue(function.Code())) return false;
        if (!Add(*function.Arguments().front(), height)) return false;
        steps_.push_back({StepKind::Function, StandardFunctionCode(function.Code()), {}, {}});
        return true;
      }
    }
    return false;
  }

  std::vector<Step> steps_;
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
  return program_->HasSteps() && program_->Run(value, [](const Leaf& leaf, double& number, bool& formatted) {
    return readNumber(*leaf.read, number, formatted);
  });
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
  return program_->Run(value, [numbers](const Leaf& leaf, double& number, bool& formatted) {
    number = numbers[leaf.reference].number;
    formatted = numbers[leaf.reference].formatted;
    return true;
  });
}

}  // namespace krv
