#pragma once

#include <vector>

#include "expr/expr_node.h"

namespace krv {

// A constant: every number written in an expression (a formatted number), TRUE and
// FALSE, pi, e and infinity, and the integers the system creates itself.
class TKRVExprLiteral final : public TKRVExpr {
 public:
  explicit TKRVExprLiteral(Variant value, QString sourceText = {});

  const Variant& Value() const { return value_; }
  // A new value: the nodes above drop what they compiled from it.
  void SetValue(Variant value);
  QString SourceText;  // how the literal is written back; may be empty

  Variant Evaluate() const override { return value_; }
  void EvaluateOperand(OperandValue& out) const override { out.Lend(value_); }
  QString DebugText() const override;
  bool IsNumberConstant() const override { return true; }
  bool IsNumeric() const override { return true; }
  bool IsProductForm() const override { return true; }
  bool IsInteger() const override;
  bool GroupingOK() const override;
  bool IsEqual(const TKRVExpr& other) const override;
  bool IsSelfDelimited() const override;
  ExprPtr Clone() const override;
  // A negative number becomes |v| × (-1).
  ExprPtr Normalize() const override;
  QString GetText(bool keepReferences) const override;

 private:
  Variant value_;
};

// A formatted number's text as an expression writes it: the document's group separator
// removed and a decimal comma written as ".".
QString SourceNumberText(TKRVProblem& problem, const QString& text);

// A bracketed list [a, b, ...]; evaluates to an array.
class TKRVExprList final : public TKRVExpr {
 public:
  std::vector<ExprPtr> Items;

  // Appends (ownership passes) and returns the new item's index.
  int AddItem(ExprPtr node);

  Variant Evaluate() const override;
  Variant EvaluateAsText() const override;
  QString DebugText() const override;
  int ChildCount() const override { return static_cast<int>(Items.size()); }
  TKRVExpr* Child(int index) const override;
  // Replaces item i (i < n), appends (i = n), else raises
  // "Can not add expression at position %d".
  void SetChild(int index, ExprPtr node) override;
  bool IsEqual(const TKRVExpr& other) const override;
  // The items match in any order.
  bool IsSimilar(const TKRVExpr& other, bool flag) const override;
  ExprPtr Clone() const override;
  ExprPtr Normalize() const override;
  // The items' texts joined by "," without brackets.
  QString GetText(bool keepReferences) const override;
};

// Child of an item list: item `index`, or the list index error.
TKRVExpr* ListChild(const std::vector<ExprPtr>& items, int index);
// SetChild of an owning item list: replaces item `index` (the old one is freed) or, at
// the end, appends; beyond the end raises "Can not add expression at position %d".
void SetListChild(std::vector<ExprPtr>& items, int index, ExprPtr node);

// A mixed number "@MNUM{whole;numerator;denominator}".
class TKRVExprMixedNum final : public TKRVExpr {
 public:
  TKRVExprMixedNum(ExprPtr whole, ExprPtr numerator, ExprPtr denominator);

  ExprPtr Whole;
  ExprPtr Numerator;
  ExprPtr Denominator;

  Variant Evaluate() const override;
  QString DebugText() const override;
  int ChildCount() const override { return 3; }
  TKRVExpr* Child(int index) const override;
  void SetChild(int index, ExprPtr node) override;
  bool IsNumberConstant() const override { return true; }
  bool IsNumeric() const override { return true; }
  bool IsProductForm() const override { return true; }
  bool IsMixedNumber() const override { return true; }
  bool IsSelfDelimited() const override;
  bool GroupingOK() const override;
  bool IsEqual(const TKRVExpr& other) const override;
  ExprPtr Clone() const override;
  QString GetText(bool keepReferences) const override;
};

// An ordered pair (x, y).
class TKRVExprOrderedPair final : public TKRVExpr {
 public:
  TKRVExprOrderedPair(ExprPtr x, ExprPtr y);

  ExprPtr X;
  ExprPtr Y;

  Variant Evaluate() const override;
  QString DebugText() const override;
  int ChildCount() const override { return 2; }
  TKRVExpr* Child(int index) const override;
  void SetChild(int index, ExprPtr node) override;
  bool IsNumberConstant() const override;
  bool IsFraction() const override;
  bool IsIntegerFraction() const override;
  bool IsReducedFraction() const override;
  bool IsProductForm() const override;
  bool GroupingOK() const override { return false; }
  bool IsSelfDelimited() const override { return true; }
  const TKRVExpr* FindFraction() const override;
  const TKRVExpr* FindOrderedPair() const override { return this; }
  bool IsEqual(const TKRVExpr& other) const override;
  bool IsSimilar(const TKRVExpr& other, bool flag) const override;
  ExprPtr Clone() const override;
  ExprPtr Normalize() const override;
  QString GetText(bool keepReferences) const override;
};

}  // namespace krv
