#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "expr/expr_node.h"
#include "expr/real_program.h"

namespace krv {

// The 71 built-in functions by code; the code selects name, argument shape, computation
// and text form.
enum TKRVFunctionCode : std::uint8_t {
  fcAbs, fcSin, fcCos, fcTan, fcArcSin, fcArcCos, fcArcTan, fcExp, fcLog, fcSqrt,
  fcLn, fcFloor, fcCeil, fcLogX, fcRtX, fcGcf, fcDiv, fcMod, fcMin, fcMax,
  fcPerm, fcComb, fcSimpAB, fcSimpBA, fcGcs, fcGcsr, fcLcm, fcTrunc, fcRound, fcFact,
  fcDivX, fcSec, fcCsc, fcCot, fcArcSec, fcArcCsc, fcArcCot, fcIfThen, fcFillArray, fcSubArray,
  fcFrac2Mnum, fcEqCase, fcNEqCase, fcSinh, fcCosh, fcTanh, fcCsch, fcSech, fcCoth, fcArcSinh,
  fcArcCosh, fcArcTanh, fcArcCsch, fcArcSech, fcArcCoth, fcSen, fcTg, fcCosec, fcCotg, fcSenh,
  fcTgh, fcCosech, fcCotgh, fcArcSen, fcArcTg, fcArcCosec, fcArcCotg, fcArcSenh, fcArcTgh, fcArcCosech,
  fcArcCotgh,
};

inline constexpr int kFunctionCount = 71;

// The functions' text names by code ("abs", "sin", ... "IfThen", "arccotgh").
extern const std::array<const char*, kFunctionCount> FunctionNameTable;
// Each code's twin: the alternative name of the same function (sin and sen), else itself.
extern const std::array<std::uint8_t, kFunctionCount> FunctionTwinTable;

// A trigonometric or hyperbolic code written to the power -1 and the inverse function it
// stands for (sin^-1 is arcsin).
struct TInverseNotation {
  std::uint8_t Base;
  std::uint8_t Inverse;
};
extern const std::array<TInverseNotation, 20> InverseNotationTable;
// The inverse code of a base code, or the code itself when it has none.
std::uint8_t InverseFunctionCode(std::uint8_t base);

// A Frac2Mnum call split into a mixed number: whole, numerator (with the sign of the
// dividend) and denominator.
struct TMixedParts {
  int Whole = 0;
  int Numerator = 0;
  int Denominator = 1;
};

// A call of a built-in function: written by name, as @ABS{x}, |x|, @RT{x}, @RT{x;n},
// x!, log@SUB{b} x or sin@SUP{-1} x.
class TKRVExprFunction final : public TKRVExpr {
 public:
  // The arguments in order; absent ones are skipped.
  TKRVExprFunction(std::uint8_t code, std::vector<ExprPtr> arguments);

  std::uint8_t Code() const { return code_; }
  // The arguments; AddArgument and SetChild change them.
  const std::vector<ExprPtr>& Arguments() const { return arguments_; }
  bool InverseNotation = false;  // written as the base function to the power -1

  // Appends an argument; an absent node is ignored.
  void AddArgument(ExprPtr node);
  // The call written as its base function to the power -1 (sin^-1 x): it becomes the
  // inverse function (arcsin x).
  void MarkInverseNotation();
  QString Name() const { return QLatin1String(FunctionNameTable[code_]); }
  // The text after the name: " x" for a self-delimited argument, "(2x)" otherwise,
  // "(a,b)" for several arguments, nothing for none.
  QString ArgumentText(bool keepReferences) const;
  // Frac2Mnum's arguments evaluated again and checked to be whole numbers.
  TMixedParts SplitFraction() const;

  Variant Evaluate() const override;
  void EvaluateOperand(OperandValue& out) const override;
  // EvaluateOperand, telling whether the value is a real number (then also in `value`).
  bool EvaluateReal(OperandValue& out, double& value) const;
  QString DebugText() const override;
  int ChildCount() const override { return static_cast<int>(arguments_.size()); }
  TKRVExpr* Child(int index) const override;
  void SetChild(int index, ExprPtr node) override;
  bool GroupingOK() const override;
  bool IsEqual(const TKRVExpr& other) const override;
  bool IsSimilar(const TKRVExpr& other, bool flag) const override;
  bool IsSelfDelimited() const override { return true; }
  ExprPtr Clone() const override;
  ExprPtr Normalize() const override;
  ExprPtr RoundConstants(TKRVProblem* problem, const QString& format) const override;
  QString GetText(bool keepReferences) const override;

 private:
  const TKRVExpr& Argument(int index) const { return *Child(index); }
  // One of the first three argument values; an absent one is the integer 0.
  OperandValue ArgumentValue(int index) const;
  // Every argument's value, in order.
  VariantArray ArgumentValues() const;
  QString CallName() const;
  ExprPtr RoundedSquareRoot(TKRVProblem* problem, const QString& format) const;
  void DropCompiledTree() override { program_.Drop(); }
  // min and max of one argument are not evaluated through the program.
  const RealProgramCache* NumberProgram() const override {
    return arguments_.size() == 1 && code_ != fcMin && code_ != fcMax ? &program_ : nullptr;
  }

  std::uint8_t code_;
  std::vector<ExprPtr> arguments_;
  RealProgramCache program_;
};

}  // namespace krv
