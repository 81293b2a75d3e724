#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/variant.h"

namespace krv {

class TKRVProblem;
class TKRVExpr;
class OperandValue;
class RealProgramCache;

// A tree of expression nodes is owned from its root: every node owns its children.
using ExprPtr = std::unique_ptr<TKRVExpr>;

// The node kinds that arithmetic on real numbers evaluates without a virtual call (see
// EvaluateRealOperand); every other kind is Other.
enum class TKRVExprForm : std::uint8_t { Other, Literal, Symbol, Binary, Unary, Function };

// Base of every expression node. Its 26 operations are the whole contract between a tree
// and its users: evaluate, give text and debug text, walk the children, answer form
// questions, compare structurally or by similar form, copy, normalise and fold constants.
// The defaults below are what a node kind inherits unless it says otherwise.
class TKRVExpr {
 public:
  TKRVExpr() = default;
  explicit TKRVExpr(TKRVExprForm form) : Form(form) {}
  TKRVExpr(const TKRVExpr&) = delete;
  TKRVExpr& operator=(const TKRVExpr&) = delete;
  virtual ~TKRVExpr() = default;

  // The node's value; failures are exceptions.
  virtual Variant Evaluate() const = 0;
  // The node's value as an operator reads it (see OperandValue): by default the value of
  // Evaluate. A constant lends the value it holds; arithmetic on real numbers hands on a
  // plain double, which is the double value Evaluate would give.
  virtual void EvaluateOperand(OperandValue& out) const;
  // A bracketed prefix form for log lines: Multiply[2,3].
  virtual QString DebugText() const;

  virtual int ChildCount() const { return 0; }
  // Borrowed; an index the node does not have raises "Expression index out of bounds".
  virtual TKRVExpr* Child(int index) const;
  // Takes the node in place of child `index` and frees the one it replaces.
  virtual void SetChild(int index, ExprPtr node);

  // How an equality with this node on its left is decided: 0 by value, 1 by text
  // without regard to letter case, 2 through the answer evaluator.
  virtual int InputKind() const { return 0; }
  // The value as text: a text value holding GetText(false).
  virtual Variant EvaluateAsText() const;

  // Form questions of the answer rules.
  virtual bool IsNumberConstant() const { return false; }
  virtual bool IsNumeric() const { return false; }
  virtual bool IsFraction() const { return false; }
  virtual bool IsIntegerFraction() const { return false; }
  virtual bool IsReducedFraction() const { return false; }
  virtual bool IsProductForm() const { return false; }
  virtual bool IsInteger() const { return false; }
  virtual bool GroupingOK() const { return true; }

  // The same tree: same kinds, operators and literals.
  virtual bool IsEqual(const TKRVExpr& other) const = 0;
  // Equal up to reordering; `flag` is handed on unchanged to nested calls.
  virtual bool IsSimilar(const TKRVExpr& other, bool flag) const;
  // The node's text needs no parentheses as a power base or negated operand.
  virtual bool IsSelfDelimited() const { return false; }
  virtual bool IsMixedNumber() const { return false; }
  virtual bool IsEquation() const { return false; }

  // The first node of that kind in the tree (borrowed), or nullptr.
  virtual const TKRVExpr* FindFraction() const { return nullptr; }
  virtual const TKRVExpr* FindOrderedPair() const { return nullptr; }

  // New trees that the caller owns and that share nothing with this one.
  virtual ExprPtr Clone() const = 0;
  virtual ExprPtr Normalize() const;
  virtual ExprPtr RoundConstants(TKRVProblem* problem, const QString& format) const;

  // The markup text of the tree; `keepReferences` keeps ~name references as written.
  virtual QString GetText(bool keepReferences) const = 0;

  // The program the node's Evaluate runs when its tree is real arithmetic (a number as
  // its value); none by default.
  virtual const RealProgramCache* NumberProgram() const { return nullptr; }

  const TKRVExprForm Form = TKRVExprForm::Other;

 protected:
  // Makes `child` (may be absent) a child of this node: a node that compiles its tree
  // learns of changes below it through these links.
  void Adopt(TKRVExpr* child) {
    if (child) child->parent_ = this;
  }
  // A child of this node was replaced or added: this node and every node above it drop
  // what they compiled from their trees.
  void SubtreeChanged();
  // Drops what the node compiled from its tree; nothing by default.
  virtual void DropCompiledTree() {}

 private:
  // The node that owns this one, where that node compiles its tree; else nullptr.
  TKRVExpr* parent_ = nullptr;
};

// An operand's value as an operator reads it: the value a constant holds, borrowed
// rather than copied; a real number that arithmetic computed, as a plain double (so
// that nested arithmetic on reals makes no Variant); or else the node's evaluated value.
class OperandValue {
 public:
  // No value yet: for a node's EvaluateOperand or EvaluateRealOperand to fill in.
  OperandValue() = default;
  explicit OperandValue(const TKRVExpr& node) { node.EvaluateOperand(*this); }
  OperandValue(const OperandValue&) = delete;
  OperandValue& operator=(const OperandValue&) = delete;

  // What a node's EvaluateOperand fills in: one of the three.
  void Lend(const Variant& held) { held_ = &held; }
  void SetReal(double value) {
    real_ = value;
    isReal_ = true;
  }
  void Set(Variant value) { evaluated_.emplace(std::move(value)); }

  // A double, or a formatted number: both take part in real arithmetic by their number
  // alone, and the arithmetic of two of them is the arithmetic of their numbers.
  bool IsRealNumber() const {
    if (isReal_) return true;
    const VarKind kind = get().kind();
    return kind == VarKind::Double || kind == VarKind::Formatted;
  }
  // The number of a value for which IsRealNumber holds.
  double RealNumber() const { return isReal_ ? real_ : get().toDouble(); }

  const Variant& get() const {
    if (held_) return *held_;
    if (isReal_ && !evaluated_) evaluated_.emplace(real_);
    return *evaluated_;
  }
  // The items of an evaluated list of `size` elements, for building a result of the same
  // length in their place; nullptr for a node's held value or any other value. A list
  // shared with another owner is copied first, so no one else sees the change.
  VariantArray* reusableItems(std::size_t size) {
    if (held_ || isReal_ || !evaluated_->isArray() || evaluated_->asArray().size() != size) return nullptr;
    return &evaluated_->mutableArray();
  }
  // The value, moved out when it was evaluated.
  Variant take() {
    if (held_) return *held_;
    if (isReal_) return real_;
    return std::move(*evaluated_);
  }

 private:
  const Variant* held_ = nullptr;
  double real_ = 0;
  bool isReal_ = false;
  mutable std::optional<Variant> evaluated_;
};

// What node.EvaluateOperand(out) does, with the kinds of TKRVExprForm evaluated without
// a virtual call, so that arithmetic on real numbers runs as one tight walk of the tree.
// True when the value is a real number (IsRealNumber), which is then also in `value`.
bool EvaluateRealOperand(const TKRVExpr& node, OperandValue& out, double& value);

// "Expression index out of bounds".
[[noreturn]] void RaiseExpressionIndexError();
// The error of an index outside an item list: "List index out of bounds (%d)".
[[noreturn]] void RaiseListIndexError(int index);

// The node as a node of kind `Node`, or nullptr when it is of another kind.
template <typename Node>
const Node* ExprAs(const TKRVExpr& node) {
  return dynamic_cast<const Node*>(&node);
}

// The clone of a node that may be absent.
inline ExprPtr CloneOrNull(const ExprPtr& node) { return node ? node->Clone() : nullptr; }

// Child and SetChild of a node with two operands (index 0 and 1).
TKRVExpr* OperandChild(const ExprPtr& first, const ExprPtr& second, int index);
void SetOperandChild(ExprPtr& first, ExprPtr& second, int index, ExprPtr node);

// Clones of every node of a list, in order.
std::vector<ExprPtr> CloneAll(const std::vector<ExprPtr>& nodes);

// The items' texts joined by "," (DebugText or GetText of each).
template <typename Items, typename Text>
QString JoinTexts(const Items& items, Text text) {
  QString result;
  bool first = true;
  for (const auto& item : items) {
    if (!first) result += u',';
    first = false;
    result += text(*item);
  }
  return result;
}

}  // namespace krv
