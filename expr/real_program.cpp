#include "expr/real_program.h"

#include <vector>

#include "core/variant_ops.h"
#include "expr/function_node.h"
#include "expr/function_values.h"
#include "expr/operator_nodes.h"
#include "expr/real_arithmetic.h"
#include "expr/reference_nodes.h"
#include "expr/simple_nodes.h"

namespace krv {

namespace {

// Deeper trees are walked.
constexpr int kStackSize = 32;

// One node of the tree in postfix order, with the children it had when compiled.
struct Step {
  TKRVExprForm form;
  const TKRVExpr* node;
  const TKRVExpr* first = nullptr;
  const TKRVExpr* second = nullptr;
};

// The number of a double or a formatted number, the values arithmetic reads as numbers.
inline bool realNumberOf(const Variant& v, double& number) {
  const VarKind kind = v.kind();
  if (kind != VarKind::Double && kind != VarKind::Formatted) return false;
  number = v.toDouble();
  return true;
}

template <typename Node>
const Node& as(const TKRVExpr* node) {
  return static_cast<const Node&>(*node);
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

  // The tree under `root` still has the compiled shape. The steps are checked from the
  // root down, so that a node is only read once its parent is known to hold it.
  bool Matches(const TKRVExpr& root) const {
    if (steps_.empty() || steps_.back().node != &root) return steps_.empty();
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
      if (step->node->Form != step->form) return false;
      switch (step->form) {
        case TKRVExprForm::Binary: {
          const auto& binary = as<TKRVExprBinary>(step->node);
          if (binary.Left.get() != step->first || binary.Right.get() != step->second) return false;
          break;
        }
        case TKRVExprForm::Unary:
          if (as<TKRVExprUnary>(step->node).Operand.get() != step->first) return false;
          break;
        case TKRVExprForm::Function: {
          const auto& function = as<TKRVExprFunction>(step->node);
          if (function.Arguments.size() != 1 || function.Arguments.front().get() != step->first) return false;
          break;
        }
        default: break;
      }
    }
    return true;
  }

  // The same operations as the tree walk on real numbers, in the same order; false as
  // soon as a value or a result is no real number.
  bool Run(double& value) const {
    // The top of the stack is kept apart, in `top`, and the rest in `below`.
    double below[kStackSize];
    int height = 0;
    double top = 0;
    for (const Step& step : steps_) {
      switch (step.form) {
        case TKRVExprForm::Literal:
        case TKRVExprForm::Symbol: {
          double number = 0;
          const bool real = step.form == TKRVExprForm::Literal
                                ? realNumberOf(as<TKRVExprLiteral>(step.node).Value, number)
                                : realNumberOf(as<TKRVExprSymbolicVar>(step.node).Evaluate(), number);
          if (!real) return false;
          below[height++] = top;
          top = number;
          break;
        }
        case TKRVExprForm::Binary:
          if (!RealBinaryValue(as<TKRVExprBinary>(step.node).Op, below[--height], top, top)) return false;
          break;
        case TKRVExprForm::Unary:
          if (as<TKRVExprUnary>(step.node).Op != TKRVUnaryOp::Minus) return false;
          top = -top;
          break;
        case TKRVExprForm::Function: {
          const std::uint8_t code = as<TKRVExprFunction>(step.node).Code;
          if (code == fcMin || code == fcMax || !RealFunctionValue(code, top, top)) return false;
          break;
        }
        case TKRVExprForm::Other: return false;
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
        if (!realNumberOf(static_cast<const TKRVExprLiteral&>(node).Value, number)) return false;
        steps_.push_back({node.Form, &node});
        return true;
      }
      case TKRVExprForm::Symbol: steps_.push_back({node.Form, &node}); return true;
      case TKRVExprForm::Binary: {
        const auto& binary = static_cast<const TKRVExprBinary&>(node);
        if (binary.Op == TKRVBinaryOp::Or || binary.Op == TKRVBinaryOp::And) return false;
        if (!Add(*binary.Left, height) || !Add(*binary.Right, height + 1)) return false;
        steps_.push_back({node.Form, &node, binary.Left.get(), binary.Right.get()});
        return true;
      }
      case TKRVExprForm::Unary: {
        const auto& unary = static_cast<const TKRVExprUnary&>(node);
        if (unary.Op != TKRVUnaryOp::Minus || !Add(*unary.Operand, height)) return false;
        steps_.push_back({node.Form, &node, unary.Operand.get()});
        return true;
      }
      case TKRVExprForm::Function: {
        const auto& function = static_cast<const TKRVExprFunction&>(node);
        if (function.Arguments.size() != 1 || !HasRealFunctionValue(function.Code)) return false;
        if (!Add(*function.Arguments.front(), height)) return false;
        steps_.push_back({node.Form, &node, function.Arguments.front().get()});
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

bool RealProgramCache::Evaluate(const TKRVExpr& root, double& value) const {
  if (!evaluatedOnce_) {
    evaluatedOnce_ = true;
    return false;
  }
  if (!program_ || !program_->Matches(root)) program_ = std::make_unique<RealProgram>(root);
  return program_->HasSteps() && program_->Run(value);
}

}  // namespace krv
