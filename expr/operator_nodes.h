#pragma once

#include "expr/expr_node.h"
#include "expr/real_program.h"

namespace krv {

enum class TKRVBinaryOp { Add, Subtract, Multiply, Divide, Power, Or, And };
enum class TKRVRelOp { GT, GE, LT, LE, EQ, NE, CONTAINS, ONLY };
enum class TKRVUnaryOp { Minus, Not };

// The enumerators' names, as debug texts print them ("Multiply", "EQ", "Minus").
QString OpName(TKRVBinaryOp op);
QString OpName(TKRVRelOp op);
QString OpName(TKRVUnaryOp op);

// + - * / ^ OR AND. Arrays on either side are combined element by element.
class TKRVExprBinary final : public TKRVExpr {
 public:
  TKRVExprBinary(TKRVBinaryOp op, ExprPtr left, ExprPtr right);

  // The operands; SetChild replaces them.
  const ExprPtr& Left() const { return left_; }
  const ExprPtr& Right() const { return right_; }
  const TKRVBinaryOp Op;
  QString OpText;                  // "&TIMES;" or "&DIV;" as written, else empty
  bool FunctionPowerMark = false;  // a power written as sin^2 x

  Variant Evaluate() const override;
  void EvaluateOperand(OperandValue& out) const override;
  // EvaluateOperand, telling whether the value is a real number (then also in `value`).
  bool EvaluateReal(OperandValue& out, double& value) const;
  QString DebugText() const override;
  int ChildCount() const override { return 2; }
  TKRVExpr* Child(int index) const override;
  void SetChild(int index, ExprPtr node) override;
  bool IsNumeric() const override;
  bool IsFraction() const override;
  bool IsIntegerFraction() const override;
  bool IsReducedFraction() const override;
  bool IsProductForm() const override;
  bool GroupingOK() const override;
  bool IsEqual(const TKRVExpr& other) const override;
  // Sums and products compare their terms and factors in any order.
  bool IsSimilar(const TKRVExpr& other, bool flag) const override;
  bool IsSelfDelimited() const override;
  bool IsEquation() const override;
  const TKRVExpr* FindFraction() const override;
  const TKRVExpr* FindOrderedPair() const override;
  ExprPtr Clone() const override;
  // Subtraction, division and negation become sums, products with -1 and powers with a
  // negative exponent; factors 1 are dropped.
  ExprPtr Normalize() const override;
  // Constant operands folded into one literal formatted with `format`.
  ExprPtr RoundConstants(TKRVProblem* problem, const QString& format) const override;
  // Markup with the parentheses and product signs the operands need; a REDUCE operand is
  // written as its folded tree.
  QString GetText(bool keepReferences) const override;

 private:
  // The value of operands that are not both real numbers, or whose real operation gives
  // no real number.
  void EvaluateGeneral(OperandValue& left, OperandValue& right, OperandValue& out) const;
  void DropCompiledTree() override { program_.Drop(); }
  const RealProgramCache* NumberProgram() const override { return &program_; }

  ExprPtr left_;
  ExprPtr right_;
  RealProgramCache program_;
};

// The one relation of an expression: > >= < <= = <> CONTAINS ONLY. An "=" may compare
// by text or through the answer evaluator (the left side's InputKind), and with
// EquationMark it evaluates to the difference of its sides.
class TKRVExprRelational final : public TKRVExpr {
 public:
  TKRVExprRelational(TKRVProblem* problem, TKRVRelOp op, ExprPtr left, ExprPtr right, bool equationMark);

  ExprPtr Left;
  ExprPtr Right;
  TKRVProblem* Problem;
  TKRVRelOp Op;
  bool EquationMark;

  Variant Evaluate() const override;
  QString DebugText() const override;
  int ChildCount() const override { return 2; }
  TKRVExpr* Child(int index) const override;
  void SetChild(int index, ExprPtr node) override;
  bool IsEquation() const override { return EquationMark && Op == TKRVRelOp::EQ; }
  bool IsEqual(const TKRVExpr& other) const override;
  bool IsSimilar(const TKRVExpr& other, bool flag) const override;
  ExprPtr Clone() const override;
  ExprPtr Normalize() const override;
  QString GetText(bool keepReferences) const override;

 private:
  bool Same(const Variant& a, const Variant& b, int mode) const;
  bool Contains(const Variant& a, const Variant& b, bool only, int mode) const;
  void DropCompiledTree() override { program_.Drop(); }

  // Two numbers are compared without the walk.
  RealProgramCache program_;
};

// Negation and NOT.
class TKRVExprUnary final : public TKRVExpr {
 public:
  TKRVExprUnary(TKRVUnaryOp op, ExprPtr operand);

  // The operand; SetChild replaces it.
  const ExprPtr& Operand() const { return operand_; }
  const TKRVUnaryOp Op;

  Variant Evaluate() const override;
  void EvaluateOperand(OperandValue& out) const override;
  // EvaluateOperand, telling whether the value is a real number (then also in `value`).
  bool EvaluateReal(OperandValue& out, double& value) const;
  QString DebugText() const override;
  int ChildCount() const override { return 1; }
  TKRVExpr* Child(int index) const override;
  void SetChild(int index, ExprPtr node) override;
  bool IsNumberConstant() const override { return operand_->IsNumberConstant(); }
  bool IsNumeric() const override { return operand_->IsNumeric(); }
  bool IsFraction() const override { return operand_->IsFraction(); }
  bool IsIntegerFraction() const override { return operand_->IsIntegerFraction(); }
  bool IsReducedFraction() const override { return operand_->IsReducedFraction(); }
  bool IsProductForm() const override { return operand_->IsProductForm(); }
  bool IsInteger() const override { return operand_->IsInteger(); }
  bool GroupingOK() const override { return operand_->GroupingOK(); }
  bool IsMixedNumber() const override { return operand_->IsMixedNumber(); }
  const TKRVExpr* FindFraction() const override { return operand_->FindFraction(); }
  const TKRVExpr* FindOrderedPair() const override { return operand_->FindOrderedPair(); }
  // The operators are not compared: -x equals NOT x.
  bool IsEqual(const TKRVExpr& other) const override;
  bool IsSimilar(const TKRVExpr& other, bool flag) const override;
  ExprPtr Clone() const override;
  // (-1) × the operand's normal form.
  ExprPtr Normalize() const override;
  QString GetText(bool keepReferences) const override;

 private:
  void DropCompiledTree() override { program_.Drop(); }
  const RealProgramCache* NumberProgram() const override { return &program_; }

  ExprPtr operand_;
  RealProgramCache program_;
};

}  // namespace krv
