#include "expr/real_program.h"

#include <vector>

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
// left operand from a constant, once the right operand is computed.
enum class StepKind : std::uint8_t {
  Push, Negate, Function,
  Add, Subtract, Multiply, Divide, Power,
  AddLeaf, SubtractLeaf, MultiplyLeaf, DivideLeaf, PowerLeaf,
  LiteralAdd, LiteralSubtract, LiteralMultiply, LiteralDivide, LiteralPower,
};

// The three forms of a binary operator lie at fixed distances in StepKind.
constexpr int kLeafOffset = static_cast<int>(StepKind::AddLeaf) - static_cast<int>(StepKind::Add);
constexpr int kLiteralOffset = static_cast<int>(StepKind::LiteralAdd) - static_cast<int>(StepKind::Add);

// One node of the tree in postfix order, or an operator with the constant or symbol it
// reads: a constant's number is taken in, a symbol is read at each run.
struct Step {
  StepKind kind;
  std::uint8_t code = 0;  // the standard code of a function
  double number = 0;      // of a constant
  const TKRVExprSymbolicVar* symbol = nullptr;
};

// The number of a double or a formatted number, the values arithmetic reads as numbers.
inline bool realNumberOf(const Variant& v, double& number) {
  const VarKind kind = v.kind();
  if (kind != VarKind::Double && kind != VarKind::Formatted) return false;
  number = v.toDouble();
  return true;
}

// The number of a symbol's value; false when it is no real number. Out of line, so that
// a step that reads a constant stays small.
[[gnu::noinline]] bool symbolNumber(const TKRVExprSymbolicVar& symbol, double& number) {
  return realNumberOf(symbol.Evaluate(), number);
}

// The number of the constant or symbol a step reads; false when it is no real number.
inline bool leafNumber(const Step& step, double& number) {
  if (step.symbol) return symbolNumber(*step.symbol, number);
  number = step.number;
  return true;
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

}  // namespace

class RealProgram {
 public:
  // The program of the tree under `root`; it has no steps when the tree is not made of
  // real arithmetic alone.
  explicit RealProgram(const TKRVExpr& root) {
    if (!Add(root, 1)) steps_.clear();
  }

  bool HasSteps() const { return !steps_.empty(); }

  // The same operations as the tree walk on real numbers, in the same order; false as
  // soon as a value or a result is no real number.
  bool Run(double& value) const {
    // The top of the stack is kept apart, in `top`, and the rest in `below`.
    double below[kStackSize];
    int height = 0;
    double top = 0;
    double operand = 0;
    double result = 0;
    for (const Step& step : steps_) {
      switch (step.kind) {
        case StepKind::Push:
          if (!leafNumber(step, operand)) return false;
          below[height++] = top;
          top = operand;
          break;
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
          if (!leafNumber(step, operand)) return false;
          top = VarRealArithmetic(VarOp::Add, top, operand);
          break;
        case StepKind::SubtractLeaf:
          if (!leafNumber(step, operand)) return false;
          top = VarRealArithmetic(VarOp::Subtract, top, operand);
          break;
        case StepKind::MultiplyLeaf:
          if (!leafNumber(step, operand)) return false;
          top = VarRealArithmetic(VarOp::Multiply, top, operand);
          break;
        case StepKind::DivideLeaf:
          if (!leafNumber(step, operand)) return false;
          top = VarRealArithmetic(VarOp::Divide, top, operand);
          break;
        case StepKind::PowerLeaf:
          if (!leafNumber(step, operand) || !VarRealPower(top, operand, result)) return false;
          top = result;
          break;
        case StepKind::LiteralAdd:
          if (!leafNumber(step, operand)) return false;
          top = VarRealArithmetic(VarOp::Add, operand, top);
          break;
        case StepKind::LiteralSubtract:
          if (!leafNumber(step, operand)) return false;
          top = VarRealArithmetic(VarOp::Subtract, operand, top);
          break;
        case StepKind::LiteralMultiply:
          if (!leafNumber(step, operand)) return false;
          top = VarRealArithmetic(VarOp::Multiply, operand, top);
          break;
        case StepKind::LiteralDivide:
          if (!leafNumber(step, operand)) return false;
          top = VarRealArithmetic(VarOp::Divide, operand, top);
          break;
        case StepKind::LiteralPower:
          if (!leafNumber(step, operand) || !VarRealPower(operand, top, result)) return false;
          top = result;
          break;
      }
    }
    value = top;
    return true;
  }

 private:
  // Appends the steps of the tree under `node`, whose value lands at stack height
  // `height`; false when the tree has a node no step computes.
  bool Add(const TKRVExpr& node, int height) {
    if (height > kStackSize) return false;
    switch (node.Form) {
      case TKRVExprForm::Literal: {
        double number = 0;
        if (!isRealLiteral(node, number)) return false;
        steps_.push_back({StepKind::Push, 0, number});
        return true;
      }
      case TKRVExprForm::Symbol:
        steps_.push_back({StepKind::Push, 0, 0, &static_cast<const TKRVExprSymbolicVar&>(node)});
        return true;
      case TKRVExprForm::Binary: {
        const auto& binary = static_cast<const TKRVExprBinary&>(node);
        StepKind kind{};
        if (!binaryStep(binary.Op, kind)) return false;
        const TKRVExpr& left = *binary.Left();
        const TKRVExpr& right = *binary.Right();
        if (right.Form == TKRVExprForm::Literal || right.Form == TKRVExprForm::Symbol) {
          if (!Add(left, height) || !Add(right, height + 1)) return false;
          // The push of the right operand becomes part of the operation.
          steps_.back().kind = withOffset(kind, kLeafOffset);
          return true;
        }
        if (double number = 0; isRealLiteral(left, number)) {
          if (!Add(right, height)) return false;
          steps_.push_back({withOffset(kind, kLiteralOffset), 0, number});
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
      case TKRVExprForm::Other: return false;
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
  return program_->HasSteps() && program_->Run(value);
}

}  // namespace krv
