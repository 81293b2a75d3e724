/*
 * Implements a function call as a node of the expression tree: it is evaluated, normalised,
 * folded, compared and written back as text, mostly by switching on its function code. Evaluation
 * tries a route on plain reals for a single argument and otherwise goes through valueFor, which
 * maps an array in the first argument element by element. Methods that alter the node's arguments
 * or code finish with SubtreeChanged, and a node is passed to Adopt before it is moved into the
 * argument list.
 */
#include "expr/function_node.h"

#include <cmath>

#include "core/float_checks.h"
#include "core/numeric_routines.h"
#include "core/variant_ops.h"
#include "expr/evaluation_budget.h"
#include "expr/function_values.h"
#include "expr/normal_form.h"
#include "expr/operator_nodes.h"
#include "expr/simple_nodes.h"
#include "platform/rtl/float_format.h"

namespace krv {

// A function's code is its position here, so the order must agree with the fc constants and with
// the numbers in makeTwinTable. Inserting a name in the middle would shift the codes after it.
const std::array<const char*, kFunctionCount> FunctionNameTable{
    "abs",    "sin",     "cos",      "tan",      "arcsin",   "arccos",    "arctan",  "exp",     "log",
    "sqrt",   "ln",      "floor",    "ceil",     "logx",     "rtx",       "gcf",     "div",     "mod",
    "min",    "max",     "perm",     "comb",     "simpab",   "simpba",    "gcs",     "gcsr",    "lcm",
    "trunc",  "round",   "fact",     "divx",     "sec",      "csc",       "cot",     "arcsec",  "arccsc",
    "arccot", "IfThen",  "FillArray", "SubArray", "Frac2Mnum", "EqCase",  "NEqCase", "sinh",    "cosh",
    "tanh",   "csch",    "sech",     "coth",     "arcsinh",  "arccosh",   "arctanh", "arccsch", "arcsech",
    "arccoth", "sen",    "tg",       "cosec",    "cotg",     "senh",      "tgh",     "cosech",  "cotgh",
    "arcsen", "arctg",   "arccosec", "arccotg",  "arcsenh",  "arctgh",    "arccosech", "arccotgh",
};

// Read in both directions: InverseFunctionCode goes from base to inverse, CallName from inverse
// back to base. Each spelling has its own row, so an inverse of "sen" is shown again as "sen" and
// not as "sin".
const std::array<TInverseNotation, 20> InverseNotationTable{{
    {fcSin, fcArcSin},   {fcCos, fcArcCos},     {fcTan, fcArcTan},     {fcSec, fcArcSec},   {fcCsc, fcArcCsc},
    {fcCot, fcArcCot},   {fcSinh, fcArcSinh},   {fcCosh, fcArcCosh},   {fcTanh, fcArcTanh}, {fcCsch, fcArcCsch},
    {fcSech, fcArcSech}, {fcCoth, fcArcCoth},   {fcSen, fcArcSen},     {fcTg, fcArcTg},     {fcCosec, fcArcCosec},
    {fcCotg, fcArcCotg}, {fcSenh, fcArcSenh},   {fcTgh, fcArcTgh},     {fcCosech, fcArcCosech},
    {fcCotgh, fcArcCotgh},
}};

namespace {
constexpr std::array<std::uint8_t, kFunctionCount> makeTwinTable() {
  std::array<std::uint8_t, kFunctionCount> table{};
  // Starting from the identity makes a function without a second spelling its own twin. The pairs
  // are then entered both ways: 1 (sin) maps to 55 (sen) and 55 to 1.
  for (int code = 0; code < kFunctionCount; ++code) table[code] = static_cast<std::uint8_t>(code);
  constexpr std::uint8_t pairs[][2] = {{1, 55},  {3, 56},  {32, 57}, {33, 58}, {43, 59}, {45, 60},
                                       {46, 61}, {48, 62}, {4, 63},  {6, 64},  {35, 65}, {36, 66},
                                       {49, 67}, {51, 68}, {52, 69}, {54, 70}};
  for (const auto& pair : pairs) {
    table[pair[0]] = pair[1];
    table[pair[1]] = pair[0];
  }
  return table;
}

bool sameFunction(std::uint8_t code, std::uint8_t other) {
  return other == code || other == FunctionTwinTable[code];
}

// Frac2Mnum's whole-number test, made in single precision: the tolerance is relative to
// the value, so 0.5 (whose truncation is 0) is not whole.
bool isWholeInSinglePrecision(double value) {
  // The truncated value sets the tolerance: 3.0001 is off by 0.0001 against 0.0003 and passes,
  // 3.001 does not. A value just below a whole passes if the conversion to float already rounds it
  // up; 2.9999 truncates to 2 and fails.
  const float x = static_cast<float>(value);
  const float t = std::trunc(x);
  return std::fabs(t - x) <= std::min(std::fabs(t), std::fabs(x)) * 1e-4f;
}

// For operands next to a sign such as "!" or "/", where a bare sum would be read wrongly: a+b
// before "!" must become (a+b)!.
QString delimited(const TKRVExpr& node, bool keepReferences) {
  const QString text = node.GetText(keepReferences);
  return node.IsSelfDelimited() ? text : u'(' + text + u')';
}

ExprPtr squareRootOf(ExprPtr argument) {
  std::vector<ExprPtr> arguments;
  arguments.push_back(std::move(argument));
  return std::make_unique<TKRVExprFunction>(fcSqrt, std::move(arguments));
}
}  // namespace

const std::array<std::uint8_t, kFunctionCount> FunctionTwinTable = makeTwinTable();

std::uint8_t InverseFunctionCode(std::uint8_t base) {
  for (const TInverseNotation& entry : InverseNotationTable) {
    if (entry.Base == base) return entry.Inverse;
  }
  // A function without a listed inverse keeps its own code.
  return base;
}

TKRVExprFunction::TKRVExprFunction(std::uint8_t code, std::vector<ExprPtr> arguments)
    : TKRVExpr(TKRVExprForm::Function), code_(code) {
  for (ExprPtr& argument : arguments) AddArgument(std::move(argument));
}

void TKRVExprFunction::AddArgument(ExprPtr node) {
  // A null node is dropped without an error, so the argument count can be lower than the number of
  // nodes handed in.
  if (!node) return;
  Adopt(node.get());
  arguments_.push_back(std::move(node));
  SubtreeChanged();
}

void TKRVExprFunction::MarkInverseNotation() {
  // The code itself becomes the inverse, so sin marked this way evaluates and compares as arcsin.
  // InverseNotation is then needed just for the text, where CallName restores the power form.
  code_ = InverseFunctionCode(code_);
  InverseNotation = true;
  SubtreeChanged();
}

// ---- evaluation

OperandValue TKRVExprFunction::ArgumentValue(int index) const {
  // Stands for a missing second or third argument. It is static so that it outlives the
  // OperandValue built on it.
  static const TKRVExprLiteral absent(0);
  if (index < static_cast<int>(arguments_.size())) return OperandValue(*arguments_[index]);
  return OperandValue(index > 0 ? absent : Argument(index));
}

VariantArray TKRVExprFunction::ArgumentValues() const {
  VariantArray values;
  values.reserve(arguments_.size());
  for (const ExprPtr& argument : arguments_) values.push_back(argument->Evaluate());
  return values;
}

namespace {

// The function's value for its argument values; an array first argument maps element by
// element, its evaluated list taking the results in place (long lists are memory-bound).
Variant valueFor(std::uint8_t code, OperandValue& first, const Variant& b, const Variant& c) {
  const Variant& a = first.get();
  // SubArray needs its first argument whole, so it is kept out of the element-by-element mapping.
  if (!a.isArray() || code == fcSubArray) {
    Variant result = FunctionValue(code, a, b, c);
    if (result.kind() == VarKind::Complex) SimplifyComplex(result);
    return result;
  }
  const VariantArray& items = a.asArray();
  // Charged before the loop, so an exhausted budget is noticed before the work on a long list
  // starts.
  ChargeElementOperations(static_cast<std::int64_t>(items.size()));
  if (VariantArray* own = first.reusableItems(items.size())) {
    // An item is assigned after FunctionValue has returned, so overwriting the list is sound: each
    // result depends on its own old item and on b and c. For sqrt, {4, 9} turns into {2, 3} in the
    // same storage.
    for (Variant& item : *own) item = VarSimplify(FunctionValue(code, item, b, c));
    return first.take();
  }
  VariantArray results;
  results.reserve(items.size());
  for (const Variant& item : items) results.push_back(VarSimplify(FunctionValue(code, item, b, c)));
  return Variant(std::move(results));
}

}  // namespace

// min and max range over all their arguments; every other function maps an array in its
// first argument element by element. Arguments beyond those given are the integer 0.
Variant TKRVExprFunction::Evaluate() const {
  // Comes before the single-argument route because min and max need the whole argument list, even
  // when it has one entry.
  if (code_ == fcMin || code_ == fcMax) return VarSimplify(ExtremeValue(code_ == fcMax, ArgumentValues()));
  if (arguments_.size() == 1) {
    double value = 0;
    // The program may decline, returning false; the value is then worked out through the general
    // operand route.
    if (program_.Evaluate(*this, value)) return value;
    return OperandValue(*this).take();
  }
  static const Variant absent(0);
  OperandValue first = ArgumentValue(0);
  // One argument has been dealt with above, so this is the call without arguments.
  if (arguments_.size() <= 1) return valueFor(code_, first, absent, absent);
  const OperandValue second = ArgumentValue(1);
  if (arguments_.size() == 2) return valueFor(code_, first, second.get(), absent);
  const OperandValue third = ArgumentValue(2);
  return valueFor(code_, first, second.get(), third.get());
}

void TKRVExprFunction::EvaluateOperand(OperandValue& out) const {
  double value = 0;
  EvaluateReal(out, value);
}

// A function of one real number computed on reals gives its value as a plain double.
bool TKRVExprFunction::EvaluateReal(OperandValue& out, double& value) const {
  // These are the calls that Evaluate works out without its single-argument route. The condition
  // has to stay in step with the tests at the top of Evaluate, or the two methods could end up
  // calling each other.
  if (arguments_.size() != 1 || code_ == fcMin || code_ == fcMax) {
    out.Set(Evaluate());
  } else {
    OperandValue argument;
    double x = 0;
    // Both the argument and the function's result must be real for the quick route. If either
    // fails, valueFor below continues from the argument already held, which is therefore not
    // evaluated a second time.
    if (EvaluateRealOperand(*arguments_.front(), argument, x) && RealFunctionValue(code_, x, value)) {
      out.SetReal(value);
      return true;
    }
    static const Variant absent(0);
    out.Set(valueFor(code_, argument, absent, absent));
  }
  // The general route can also end in a real number; value is assigned in that case alone, and on
  // false the caller must use out.
  return out.IsRealNumber() && (value = out.RealNumber(), true);
}

// Splits a quotient into whole part and remainder: 7 and 2 give 3, 1 and 2. Both Normalize and
// GetText build on this, so either can raise the errors below when an argument is not whole.
TMixedParts TKRVExprFunction::SplitFraction() const {
  const double a = Argument(0).Evaluate().toDouble();
  if (!isWholeInSinglePrecision(a)) throw KrvError("First parameter of Frac2Mnum must be an integer");
  const double b = Argument(1).Evaluate().toDouble();
  if (!isWholeInSinglePrecision(b)) throw KrvError("Second parameter of Frac2Mnum must be an integer");
  bool reduce = false;
  if (ChildCount() > 2) {
    try {
      reduce = Argument(2).Evaluate().toBool();
    } catch (const std::exception&) {
      throw KrvError("Third parameter of Frac2Mnum must evaluate to true or false");
    }
  }
  const int numerator = RoundToInt32(a);
  const int denominator = RoundToInt32(b);
  const int whole = RoundToInt32(static_cast<double>(CheckedIntDiv(numerator, denominator)));
  // The product is taken in 64 bits, since whole times denominator need not fit an int at the
  // intermediate step. For 10 and 4 the rest is 10 - 2 * 4 = 2, and reducing turns 2/4 into 1/2.
  long double rest = numerator - static_cast<std::int64_t>(whole) * denominator;
  long double divisor = denominator;
  if (reduce) ReduceFraction(rest, divisor);
  return {whole, static_cast<int>(rest), static_cast<int>(divisor)};
}

// ---- structure

QString TKRVExprFunction::DebugText() const {
  return Name() + u'[' + JoinTexts(arguments_, [](const TKRVExpr& e) { return e.DebugText(); }) + u']';
}

TKRVExpr* TKRVExprFunction::Child(int index) const { return ListChild(arguments_, index); }

void TKRVExprFunction::SetChild(int index, ExprPtr node) {
  Adopt(node.get());
  SetListChild(arguments_, index, std::move(node));
  SubtreeChanged();
}

bool TKRVExprFunction::GroupingOK() const {
  for (const ExprPtr& argument : arguments_) {
    if (!argument->GroupingOK()) return false;
  }
  return true;
}

// Arguments are compared pairwise in order, so max(a, b) does not equal max(b, a). Twin spellings
// count as one function, and InverseNotation is ignored.
bool TKRVExprFunction::IsEqual(const TKRVExpr& other) const {
  if (const auto* function = ExprAs<TKRVExprFunction>(other)) {
    if (!sameFunction(code_, function->Code()) || function->Arguments().size() != arguments_.size()) return false;
    for (std::size_t i = 0; i < arguments_.size(); ++i) {
      if (!function->Arguments()[i]->IsEqual(*arguments_[i])) return false;
    }
    return true;
  }
  // divx(a, b) is the division a / b.
  const auto* division = ExprAs<TKRVExprBinary>(other);
  return code_ == fcDivX && arguments_.size() == 2 && division && division->Op == TKRVBinaryOp::Divide &&
         division->Left()->IsEqual(*arguments_[0]) && division->Right()->IsEqual(*arguments_[1]);
}

// Follows IsEqual for two function nodes, with the flag passed down to the arguments, but has no
// case for a division node: divx(a, b) is not similar to a / b.
bool TKRVExprFunction::IsSimilar(const TKRVExpr& other, bool flag) const {
  const auto* function = ExprAs<TKRVExprFunction>(other);
  if (!function || !sameFunction(code_, function->Code()) || function->Arguments().size() != arguments_.size()) {
    return false;
  }
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    if (!function->Arguments()[i]->IsSimilar(*arguments_[i], flag)) return false;
  }
  return true;
}

ExprPtr TKRVExprFunction::Clone() const {
  return std::make_unique<TKRVExprFunction>(code_, CloneAll(arguments_));
}

// ---- normal form and folding

ExprPtr TKRVExprFunction::Normalize() const {
  switch (code_) {
    case fcDivX:
      // A temporary division node does the work, so divx(a, b) and a / b reach the same normal
      // form.
      return TKRVExprBinary(TKRVBinaryOp::Divide, Argument(0).Clone(), Argument(1).Clone()).Normalize();
    case fcSqrt: {
      // x^(2^((1)(-1))): the exponent 1/2 written with the normal form's negative powers.
      ExprPtr half = BinaryNode(TKRVBinaryOp::Power, IntegerLiteral(2),
                                BinaryNode(TKRVBinaryOp::Multiply, IntegerLiteral(1), IntegerLiteral(-1)));
      return BinaryNode(TKRVBinaryOp::Power, Argument(0).Normalize(), std::move(half));
    }
    // Argument 0 is the degree and argument 1 the radicand: rtx(3, x) becomes x^(3^((1)(-1))).
    case fcRtX: {
      ExprPtr inverse = BinaryNode(TKRVBinaryOp::Power, Argument(0).Clone(),
                                   BinaryNode(TKRVBinaryOp::Multiply, IntegerLiteral(1), IntegerLiteral(-1)));
      return BinaryNode(TKRVBinaryOp::Power, Argument(1).Clone(), std::move(inverse));
    }
    // The arguments are evaluated here, so the result consists of literals: 7 and 2 give the mixed
    // number 3 1/2, 3 and 4 the division 3/4, 8 and 4 the integer 2.
    case fcFrac2Mnum: {
      const TMixedParts parts = SplitFraction();
      if (parts.Whole != 0 && parts.Numerator != 0) {
        return std::make_unique<TKRVExprMixedNum>(IntegerLiteral(parts.Whole), IntegerLiteral(parts.Numerator),
                                                  IntegerLiteral(parts.Denominator));
      }
      if (parts.Whole != 0) return IntegerLiteral(parts.Whole);
      if (parts.Numerator != 0) {
        return BinaryNode(TKRVBinaryOp::Divide, IntegerLiteral(parts.Numerator), IntegerLiteral(parts.Denominator));
      }
      return IntegerLiteral(0);
    }
    default: {
      std::vector<ExprPtr> arguments;
      arguments.reserve(arguments_.size());
      for (const ExprPtr& argument : arguments_) arguments.push_back(argument->Normalize());
      return std::make_unique<TKRVExprFunction>(code_, std::move(arguments));
    }
  }
}

ExprPtr TKRVExprFunction::RoundConstants(TKRVProblem* problem, const QString& format) const {
  // Other functions keep their call and have just their arguments folded; a square root can also
  // change shape.
  if (code_ == fcSqrt) return RoundedSquareRoot(problem, format);
  std::vector<ExprPtr> arguments;
  arguments.reserve(arguments_.size());
  for (const ExprPtr& argument : arguments_) arguments.push_back(argument->RoundConstants(problem, format));
  return std::make_unique<TKRVExprFunction>(code_, std::move(arguments));
}

// sqrt of a whole number with its square factor taken out: sqrt 12 is 2·sqrt 3, sqrt 16
// is 4. A number without a known square factor (beyond 10^8) keeps its root.
ExprPtr TKRVExprFunction::RoundedSquareRoot(TKRVProblem* problem, const QString& format) const {
  ExprPtr folded = Argument(0).RoundConstants(problem, format);
  // Taking out a square factor needs a whole number, so anything else stays under the root in its
  // folded form.
  if (!folded->IsInteger()) return squareRootOf(std::move(folded));
  const double x = folded->Evaluate().toDouble();
  const double factor = static_cast<double>(SquareFactor(x));
  // Must precede the division by factor * factor below.
  if (factor == 0) return squareRootOf(std::move(folded));
  const double k = rtl::RoundHalfEven(factor);
  // For 12 the factor is 2 and q is 12 / 4 = 3. For 7 the factor is 1, so the root stays as it is;
  // for 16 it is 4 and q is 1, so the root disappears.
  const double q = rtl::RoundHalfEven(x / (factor * factor));
  if (std::fabs(k) < 2) return squareRootOf(MaskedIntegerLiteral(q));
  if (std::fabs(q) < 2) return MaskedIntegerLiteral(k);
  return BinaryNode(TKRVBinaryOp::Multiply, MaskedIntegerLiteral(k), squareRootOf(MaskedIntegerLiteral(q)));
}

// ---- text

QString TKRVExprFunction::ArgumentText(bool keepReferences) const {
  if (arguments_.empty()) return {};
  if (arguments_.size() > 1) {
    return u'(' + JoinTexts(arguments_, [&](const TKRVExpr& e) { return e.GetText(keepReferences); }) + u')';
  }
  const TKRVExpr& argument = *arguments_.front();
  const QString text = argument.GetText(keepReferences);
  // The space keeps the name apart from an argument that brings no parentheses of its own, as in
  // "sin x" against "sin(x+1)".
  return argument.IsSelfDelimited() ? u' ' + text : u'(' + text + u')';
}

// The table name, or for an inverse written as a power -1 the base name with that power.
QString TKRVExprFunction::CallName() const {
  if (InverseNotation && arguments_.size() == 1) {
    for (const TInverseNotation& entry : InverseNotationTable) {
      if (entry.Inverse == code_) return QLatin1String(FunctionNameTable[entry.Base]) + QStringLiteral("@SUP{-1}");
    }
  }
  return Name();
}

// Arguments placed inside braces need no parentheses, as the braces mark their extent; those
// written beside a sign or after a subscript go through delimited. So the factorial of n+1 is
// (n+1)!, while its square root is @RT{n+1}.
QString TKRVExprFunction::GetText(bool keepReferences) const {
  const auto text = [&](int index) { return Argument(index).GetText(keepReferences); };
  switch (code_) {
    case fcAbs: return QStringLiteral("@ABS{") + text(0) + u'}';
    case fcExp: return QStringLiteral("e@SUP{") + text(0) + u'}';
    case fcSqrt: return QStringLiteral("@RT{") + text(0) + u'}';
    case fcLogX: return QStringLiteral("log@SUB{") + text(0) + u'}' + delimited(Argument(1), keepReferences);
    // The radicand is written first and the degree second, the reverse of the argument order:
    // rtx(3, x) gives @RT{x;3}.
    case fcRtX: return QStringLiteral("@RT{") + text(1) + u';' + text(0) + u'}';
    case fcFact: return delimited(Argument(0), keepReferences) + u'!';
    case fcDivX: return delimited(Argument(0), keepReferences) + u'/' + delimited(Argument(1), keepReferences);
    // Shows computed numbers whatever keepReferences says: 7 and 2 give @MNUM{3;1;2}, 3 and 4 give
    // @DIV{3;4}.
    case fcFrac2Mnum: {
      const TMixedParts parts = SplitFraction();
      if (parts.Whole != 0 && parts.Numerator != 0) {
        return QStringLiteral("@MNUM{%1;%2;%3}").arg(parts.Whole).arg(parts.Numerator).arg(parts.Denominator);
      }
      if (parts.Whole != 0) return QString::number(parts.Whole);
      if (parts.Numerator != 0) return QStringLiteral("@DIV{%1;%2}").arg(parts.Numerator).arg(parts.Denominator);
      return QStringLiteral("0");
    }
    default: return CallName() + ArgumentText(keepReferences);
  }
}

}  // namespace krv
