#pragma once

#include <functional>
#include <vector>

#include "document/object_lookup.h"
#include "expr/expr_host.h"
#include "expr/expr_node.h"

namespace krv {

class TKRVExprSymbolicVar;
class TKRVExprObject;

// Callbacks of the expression holder that the parser copies into the nodes it builds.
// OnSymbol: called for every symbolic variable built; may raise to reject the name.
using TKRVSymbolEvent = std::function<void(TKRVExprSymbolicVar& node, const QString& name)>;
// OnSymbolValue: the value of a symbolic variable when the tree is evaluated.
using TKRVSymbolValueEvent = std::function<Variant(const TKRVExprSymbolicVar& node, const QString& name)>;
// OnInputValue: the value of an object call @name.member(arguments); `arguments` is an
// array of the argument values, or empty when there are none.
using TKRVInputValueEvent = std::function<Variant(const TKRVExprObject& node, const QString& objectName,
                                                  const Variant& arguments, const QString& member)>;
// OnNamedObject: checks an object call after parsing; may raise to reject it.
using TKRVNamedObjectEvent = std::function<void(const TKRVExprObject& node, const QString& objectName,
                                                int argumentCount, const QString& member)>;

// A free symbol such as x; its value comes from OnSymbolValue, else it is its own name.
class TKRVExprSymbolicVar final : public TKRVExpr {
 public:
  TKRVExprSymbolicVar(TKRVProblem* problem, QString name);

  QString Name;
  TKRVProblem* Problem;
  TKRVSymbolValueEvent OnSymbolValue;

  // Binds the symbol to a real number that its owner keeps and changes between
  // evaluations (a plot's sample, a check's random draw): the symbol's value is then that
  // number, read at every evaluation, and OnSymbolValue is not asked. The owner binds in
  // its OnSymbol and keeps the number alive as long as the tree; nullptr unbinds. A clone
  // is not bound, as it has no OnSymbolValue either.
  void BindValue(const double* value);
  const double* BoundValue() const { return boundValue_; }

  Variant Evaluate() const override {
    if (boundValue_) return Variant(*boundValue_);
    if (OnSymbolValue) return OnSymbolValue(*this, Name);
    return Variant(Name);
  }
  QString DebugText() const override { return Name; }
  bool IsEqual(const TKRVExpr& other) const override;
  bool IsSelfDelimited() const override { return true; }
  ExprPtr Clone() const override;
  QString GetText(bool) const override { return Name; }

 private:
  const double* boundValue_ = nullptr;
};

// A ~name reference to an object of the exercise: "object" or "object.property".
class TKRVExprVariable final : public TKRVExpr {
 public:
  // The brackets of the form ~[object.property] are removed from the reference.
  TKRVExprVariable(TKRVProblem* problem, const QString& reference);

  QString Name;
  TKRVProblem* Problem;
  bool KeepMathResults = false;

  Variant Evaluate() const override;
  // The value Evaluate gives when it is a number variable's (ExprHost::ReferencedNumber);
  // false when the reference reads anything else.
  bool ReadNumber(double& number, bool& formatted) const;
  Variant EvaluateAsText() const override;
  QString DebugText() const override { return u'~' + Name; }
  int InputKind() const override;
  bool IsEqual(const TKRVExpr& other) const override;
  ExprPtr Clone() const override;
  QString GetText(bool keepReferences) const override;

 private:
  // The object the reference named at the last read, kept while the document's
  // object names stay the same.
  mutable TKRVObjectLookup lookup_;
};

// A quoted string; "~" references in it are expanded when it is evaluated.
class TKRVExprStringLiteral final : public TKRVExpr {
 public:
  TKRVExprStringLiteral(TKRVProblem* problem, bool keepMathResults, QString text);

  TKRVProblem* Problem;
  QString Text;
  bool KeepMathResults;

  Variant Evaluate() const override;
  QString DebugText() const override { return Evaluate().toText(); }
  bool IsEqual(const TKRVExpr& other) const override;
  ExprPtr Clone() const override;
  QString GetText(bool keepReferences) const override;
};

// An "@" object call @name.member(arguments), answered by the expression's owner.
class TKRVExprObject : public TKRVExpr {
 public:
  // `text` is the object token: "@name" or "@name.member"; "@@x" names the object $x.
  explicit TKRVExprObject(const QString& text);

  QString ObjectName;
  QString Member;
  std::vector<ExprPtr> Arguments;
  TKRVInputValueEvent OnInputValue;
  TKRVNamedObjectEvent OnNamedObject;

  // Run by the parser once the arguments are in place; raises to reject the call.
  virtual void CheckArguments();

  Variant Evaluate() const override;
  QString DebugText() const override;
  bool IsEqual(const TKRVExpr&) const override { return false; }
  ExprPtr Clone() const override;
  QString GetText(bool keepReferences) const override;
};

// A "$" call of one of the document's named models.
class TKRVExprModel final : public TKRVExpr {
 public:
  TKRVExprModel(TKRVProblem* problem, QString modelName);

  TKRVProblem* Problem;
  QString ModelName;  // as written, "$" included
  std::vector<ExprPtr> Arguments;

  // Run by the parser after the closing parenthesis: the argument count must match the
  // model's (checked against the document's model manager; accepted without a document).
  void CheckArguments();

  Variant Evaluate() const override;
  QString DebugText() const override;
  bool IsEqual(const TKRVExpr&) const override { return false; }
  ExprPtr Clone() const override;
  QString GetText(bool keepReferences) const override;
};

// MATH(x) and MEVAL(x): the inner expression's text sent to the math server.
class TKRVExprMath final : public TKRVExpr {
 public:
  TKRVExprMath(TKRVProblem* problem, bool evaluates, ExprPtr inner);

  TKRVProblem* Problem;
  ExprPtr Inner;
  bool Evaluates;  // MEVAL
  std::unique_ptr<ExprMathClient> Client;

  Variant Evaluate() const override;
  QString DebugText() const override { return Evaluate().toText(); }
  bool IsEqual(const TKRVExpr& other) const override;
  ExprPtr Clone() const override;
  QString GetText(bool keepReferences) const override;
};

// REDUCE(x[, mask]): the value of x, shown with its constants folded under the mask.
class TKRVExprReduce final : public TKRVExpr {
 public:
  TKRVExprReduce(TKRVProblem* problem, QString formatMask, ExprPtr inner);

  TKRVProblem* Problem;
  ExprPtr Inner;
  QString FormatMask;

  Variant Evaluate() const override;
  QString DebugText() const override;
  int ChildCount() const override { return 1; }
  TKRVExpr* Child(int index) const override;
  void SetChild(int index, ExprPtr node) override;
  bool IsNumberConstant() const override { return Inner->IsNumberConstant(); }
  bool IsNumeric() const override { return Inner->IsNumeric(); }
  bool IsFraction() const override { return Inner->IsFraction(); }
  bool IsIntegerFraction() const override { return Inner->IsIntegerFraction(); }
  bool IsReducedFraction() const override { return Inner->IsReducedFraction(); }
  bool IsProductForm() const override { return Inner->IsProductForm(); }
  bool IsInteger() const override { return Inner->IsInteger(); }
  bool GroupingOK() const override { return Inner->GroupingOK(); }
  bool IsMixedNumber() const override { return Inner->IsMixedNumber(); }
  const TKRVExpr* FindFraction() const override { return Inner->FindFraction(); }
  const TKRVExpr* FindOrderedPair() const override { return Inner->FindOrderedPair(); }
  bool IsEqual(const TKRVExpr& other) const override;
  bool IsSimilar(const TKRVExpr& other, bool flag) const override;
  ExprPtr Clone() const override;
  ExprPtr Normalize() const override { return Inner->Normalize(); }
  QString GetText(bool keepReferences) const override;
};

// The array of the nodes' values (empty value when there are none), as object and model
// calls hand their arguments on.
Variant ArgumentValues(const std::vector<ExprPtr>& arguments);

}  // namespace krv
