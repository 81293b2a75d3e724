/*
 * Evaluates, compares, searches and copies the operator nodes of an expression tree: two-operand
 * operators, relations, and minus or NOT. For the binary and unary nodes, Evaluate first tries the
 * node's number program and walks the tree only when that gives no number. In the walk,
 * EvaluateRealOperand and the EvaluateReal methods call each other and hand plain doubles upwards
 * while values stay real; texts, lists and the like take the Variant path. A relation instead
 * evaluates both sides, brings them to a comparable form and then compares them. Operands are
 * replaced through SetChild, which adopts the new node and reports the change, since number
 * programs depend on the tree.
 */
#include "expr/operator_nodes.h"

#include <QStringList>

#include "core/numeric_routines.h"
#include "core/string_utils.h"
#include "core/variant_ops.h"
#include "expr/answer_rules.h"
#include "expr/array_size.h"
#include "expr/evaluation_budget.h"
#include "expr/expr_host.h"
#include "expr/function_node.h"
#include "expr/real_program.h"
#include "expr/reference_nodes.h"
#include "expr/simple_nodes.h"
#include "platform/exception_message.h"

namespace krv {

// The enumerator's value is the index into the table, so the names must stay in the order of the
// enum: Multiply has value 2 and finds the third name.
QString OpName(TKRVBinaryOp op) {
  static const char* const names[] = {"Add", "Subtract", "Multiply", "Divide", "Power", "Or", "And"};
  return QLatin1String(names[static_cast<int>(op)]);
}

// Indexed like the table above; a new relation needs its name at the same position here as in the
// enum.
QString OpName(TKRVRelOp op) {
  static const char* const names[] = {"GT", "GE", "LT", "LE", "EQ", "NE", "CONTAINS", "ONLY"};
  return QLatin1String(names[static_cast<int>(op)]);
}

QString OpName(TKRVUnaryOp op) { return op == TKRVUnaryOp::Minus ? QStringLiteral("Minus") : QStringLiteral("Not"); }

namespace {

Variant applyBinary(TKRVBinaryOp op, const Variant& l, const Variant& r) {
  switch (op) {
    case TKRVBinaryOp::Add: return VarAdd(l, r);
    case TKRVBinaryOp::Subtract: return VarSubtract(l, r);
    case TKRVBinaryOp::Multiply: return VarMultiply(l, r);
    case TKRVBinaryOp::Divide: return VarDivide(l, r);
    case TKRVBinaryOp::Power: return VarPower(l, r);
    case TKRVBinaryOp::Or: return VarBinaryOp(VarOp::Or, l, r);
    case TKRVBinaryOp::And: return VarBinaryOp(VarOp::And, l, r);
  }
  // Each enumerator returns above, so only a value outside the enum gets here.
  RaiseInvalidVariantOperation();
}

// The value applyBinary gives two real numbers, when it is a real number (true).
bool realBinary(TKRVBinaryOp op, double a, double b, double& result) {
  // OR, AND and a power that VarRealPower turns down give false. The caller then computes the same
  // operands again as Variants through EvaluateGeneral.
  switch (op) {
    case TKRVBinaryOp::Add: result = VarRealArithmetic(VarOp::Add, a, b); return true;
    case TKRVBinaryOp::Subtract: result = VarRealArithmetic(VarOp::Subtract, a, b); return true;
    case TKRVBinaryOp::Multiply: result = VarRealArithmetic(VarOp::Multiply, a, b); return true;
    case TKRVBinaryOp::Divide: result = VarRealArithmetic(VarOp::Divide, a, b); return true;
    case TKRVBinaryOp::Power: return VarRealPower(a, b, result);
    default: return false;
  }
}

// The last index, or -1 both for an empty array and for a value that is no array. A single value
// combined with an empty array therefore gives an empty array.
int highBound(const Variant& v) { return v.isArray() ? static_cast<int>(v.asArray().size()) - 1 : -1; }

// Element i of an operand of an element-wise operation: a value that is no array takes
// part whole, a shorter array is padded with the integer 0.
const Variant& elementOf(const Variant& v, int i) {
  // Static because a reference to it is returned and has to outlive the call.
  static const Variant padding(0);
  if (!v.isArray()) return v;
  const VariantArray& items = v.asArray();
  return i < static_cast<int>(items.size()) ? items[i] : padding;
}

// Long lists are memory-bound: the result takes the place of an evaluated operand list
// of its length when there is one, instead of filling a list of its own.
Variant elementWise(TKRVBinaryOp op, OperandValue& left, OperandValue& right) {
  // The longer operand sets the length. [1,2,3] + [10] gives 11, 2, 3, because the missing
  // elements count as 0, while [1,2,3] + 10 gives 11, 12, 13, because a single value joins in at
  // every index.
  const Variant& l = left.get();
  const Variant& r = right.get();
  const int n = std::max(highBound(l), highBound(r));
  const auto size = static_cast<std::size_t>(n + 1);
  // The size check and the charge come before any element is computed or a result list is
  // reserved, so an oversized operation stops early.
  CheckArraySize(size);
  ChargeElementOperations(n + 1);
  // Writing in place works because step i reads only element i of each list and overwrites only
  // that element; no later step needs the old value.
  if (VariantArray* items = left.reusableItems(size)) {
    for (int i = 0; i <= n; ++i) (*items)[i] = VarSimplify(applyBinary(op, (*items)[i], elementOf(r, i)));
    return left.take();
  }
  // The list on the right is reused, but its element stays the second argument: 10 - [1,2] must
  // give [9,8], not [-9,-8].
  if (VariantArray* items = right.reusableItems(size)) {
    for (int i = 0; i <= n; ++i) (*items)[i] = VarSimplify(applyBinary(op, elementOf(l, i), (*items)[i]));
    return right.take();
  }
  VariantArray result;
  result.reserve(size);
  for (int i = 0; i <= n; ++i) result.push_back(VarSimplify(applyBinary(op, elementOf(l, i), elementOf(r, i))));
  return Variant(std::move(result));
}

// Every text, also inside arrays, in its markup form.
Variant markupTexts(const Variant& v) {
  if (v.isString()) return TextToMarkup(v.asString());
  if (!v.isArray()) return v;
  // Charged at each nesting level, before the array is copied.
  ChargeElementOperations(static_cast<std::int64_t>(v.asArray().size()));
  VariantArray items = v.asArray();
  for (Variant& item : items) item = markupTexts(item);
  return Variant(std::move(items));
}

// A text, or an array whose elements are all all-text (an empty array too).
bool isAllText(const Variant& v) {
  if (v.isString()) return true;
  if (!v.isArray()) return false;
  for (const Variant& item : v.asArray()) {
    if (!isAllText(item)) return false;
  }
  return true;
}

// Every element, at any depth, as its text form in upper case; an element without a
// text form stays as it is.
Variant upperTexts(const Variant& v) {
  if (v.isArray()) {
    ChargeElementOperations(static_cast<std::int64_t>(v.asArray().size()));
    VariantArray items = v.asArray();
    for (Variant& item : items) item = upperTexts(item);
    return Variant(std::move(items));
  }
  // Turns a number into its text too, so 5 can match the text "5". Only KrvError means that there
  // is no text form; other exceptions pass through.
  try {
    return v.toText().toUpper();
  } catch (const KrvError&) {
    return v;
  }
}

Variant unwrapSingle(const Variant& v) {
  // Removes one level only: [[5]] becomes [5].
  if (v.isArray() && v.asArray().size() == 1) return v.asArray().front();
  return v;
}

VarCompareOp compareOp(TKRVRelOp op) {
  switch (op) {
    case TKRVRelOp::GT: return VarCompareOp::GT;
    case TKRVRelOp::GE: return VarCompareOp::GE;
    case TKRVRelOp::LT: return VarCompareOp::LT;
    case TKRVRelOp::LE: return VarCompareOp::LE;
    // Evaluate handles EQ, NE, CONTAINS and ONLY before it calls this, so in practice only the
    // four order relations are mapped.
    default: return VarCompareOp::EQ;
  }
}

}  // namespace

// ---- the real walk

bool EvaluateRealOperand(const TKRVExpr& node, OperandValue& out, double& value) {
  // Form selects the class for the static_cast, so a node's Form must match its real type. On
  // every path `out` receives the value; the return only tells whether `value` holds it as a
  // double as well.
  switch (node.Form) {
    case TKRVExprForm::Binary: return static_cast<const TKRVExprBinary&>(node).EvaluateReal(out, value);
    case TKRVExprForm::Unary: return static_cast<const TKRVExprUnary&>(node).EvaluateReal(out, value);
    case TKRVExprForm::Function: return static_cast<const TKRVExprFunction&>(node).EvaluateReal(out, value);
    case TKRVExprForm::Literal: out.Lend(static_cast<const TKRVExprLiteral&>(node).Value()); break;
    case TKRVExprForm::Symbol: {
      // A double is handed on as its number, which spares storing the value.
      const Variant symbolValue = static_cast<const TKRVExprSymbolicVar&>(node).Evaluate();
      if (symbolValue.kind() == VarKind::Double) {
        value = symbolValue.asDouble();
        out.SetReal(value);
        return true;
      }
      // Values of other kinds are stored whole and take the common real-number test below.
      out.Set(symbolValue);
      break;
    }
    case TKRVExprForm::Other: node.EvaluateOperand(out); break;
  }
  // Reached by literals, symbols that are not doubles and nodes of form Other; the operator and
  // function cases have already returned their own answer.
  if (!out.IsRealNumber()) return false;
  value = out.RealNumber();
  return true;
}

// ---- TKRVExprBinary

TKRVExprBinary::TKRVExprBinary(TKRVBinaryOp op, ExprPtr left, ExprPtr right)
    : TKRVExpr(TKRVExprForm::Binary), Op(op), left_(std::move(left)), right_(std::move(right)) {
  // The parameters have been moved from by now, so the fields are what must be adopted.
  Adopt(left_.get());
  Adopt(right_.get());
}

Variant TKRVExprBinary::Evaluate() const {
  double value = 0;
  // The quick path. When the program cannot deliver a number, the value comes from the full walk
  // of this node.
  if (program_.Evaluate(*this, value)) return value;
  return OperandValue(*this).take();
}

void TKRVExprBinary::EvaluateOperand(OperandValue& out) const {
  double value = 0;
  // The flag and the number are dropped here, because `out` already carries the result.
  EvaluateReal(out, value);
}

bool TKRVExprBinary::EvaluateReal(OperandValue& out, double& value) const {
  OperandValue left;
  OperandValue right;
  double l = 0;
  double r = 0;
  // Both operands are evaluated, left first, before the operator is looked at. OR and AND do not
  // short-circuit, and EvaluateGeneral can count on both values being there.
  const bool leftReal = EvaluateRealOperand(*left_, left, l);
  const bool rightReal = EvaluateRealOperand(*right_, right, r);
  if (leftReal && rightReal && realBinary(Op, l, r, value)) {
    out.SetReal(value);
    return true;
  }
  EvaluateGeneral(left, right, out);
  // The comma makes the condition true whatever number is assigned; without it a result of 0 would
  // be reported as not real.
  return out.IsRealNumber() && (value = out.RealNumber(), true);
}

// Kept out of line: the real walk above stays small.
[[gnu::noinline]] void TKRVExprBinary::EvaluateGeneral(OperandValue& left, OperandValue& right,
                                                       OperandValue& out) const {
  const Variant& l = left.get();
  const Variant& r = right.get();
  // One array is enough to make the operation element-wise; the other side may be a single value.
  if (l.isArray() || r.isArray()) {
    out.Set(elementWise(Op, left, right));
    return;
  }
  Variant result = applyBinary(Op, l, r);
  if (result.isString()) ChargeElementOperations(result.asString().size());  // text joined by "+"
  // Only single results need this here, as elementWise passes each of its elements through
  // VarSimplify.
  if (result.kind() == VarKind::Complex) SimplifyComplex(result);
  out.Set(std::move(result));
}

QString TKRVExprBinary::DebugText() const {
  return OpName(Op) + u'[' + left_->DebugText() + u',' + right_->DebugText() + u']';
}

TKRVExpr* TKRVExprBinary::Child(int index) const { return OperandChild(left_, right_, index); }

void TKRVExprBinary::SetChild(int index, ExprPtr node) {
  // Adopt comes before the move, which leaves `node` empty. SubtreeChanged comes last, when the
  // new operand is in place, because a program built from the old operand no longer fits.
  Adopt(node.get());
  SetOperandChild(left_, right_, index, std::move(node));
  SubtreeChanged();
}

bool TKRVExprBinary::IsNumeric() const { return left_->IsNumeric() && right_->IsNumeric(); }

bool TKRVExprBinary::IsFraction() const {
  // A quotient with a sum as an operand, such as (a+b)/c, does not count, since a sum is not
  // self-delimited; a power or another quotient as an operand does.
  return Op == TKRVBinaryOp::Divide && left_->IsSelfDelimited() && right_->IsSelfDelimited();
}

bool TKRVExprBinary::IsIntegerFraction() const {
  return Op == TKRVBinaryOp::Divide && left_->IsInteger() && right_->IsInteger();
}

bool TKRVExprBinary::IsReducedFraction() const {
  // Tested first so that the divisor is taken of integers only. 3/4 has the divisor 1 and is
  // reduced; 2/4 has 2 and is not.
  if (!IsIntegerFraction()) return false;
  return GreatestCommonDivisor(left_->Evaluate().toDouble(), right_->Evaluate().toDouble()) == 1;
}

bool TKRVExprBinary::IsProductForm() const {
  return Op == TKRVBinaryOp::Multiply && left_->IsNumberConstant() && right_->IsNumberConstant();
}

bool TKRVExprBinary::GroupingOK() const { return left_->GroupingOK() && right_->GroupingOK(); }

bool TKRVExprBinary::IsEqual(const TKRVExpr& other) const {
  if (const auto* binary = ExprAs<TKRVExprBinary>(other)) {
    // Operand order counts: a+b does not equal b+a. The entity the product was written with
    // (OpText) and the function-power mark are ignored.
    return binary->Op == Op && binary->Left()->IsEqual(*left_) && binary->Right()->IsEqual(*right_);
  }
  // divx(a, b) equals a / b; the function node decides.
  if (Op == TKRVBinaryOp::Divide && ExprAs<TKRVExprFunction>(other)) return other.IsEqual(*this);
  return false;
}

// GetText relies on this: a fraction or power has braces of its own in the markup, so a minus can
// stand directly before it, while a sum gets parentheses.
bool TKRVExprBinary::IsSelfDelimited() const { return Op == TKRVBinaryOp::Power || Op == TKRVBinaryOp::Divide; }

bool TKRVExprBinary::IsEquation() const { return left_->IsEquation() || right_->IsEquation(); }

const TKRVExpr* TKRVExprBinary::FindFraction() const {
  // The outermost fraction wins over one inside its operands, and left comes before right: 1/2 +
  // 3/4 gives 1/2. Unlike IsFraction, any division counts. The result points into this tree, or is
  // null when there is none.
  if (Op == TKRVBinaryOp::Divide) return this;
  if (const TKRVExpr* found = left_->FindFraction()) return found;
  return right_->FindFraction();
}

const TKRVExpr* TKRVExprBinary::FindOrderedPair() const {
  if (const TKRVExpr* found = left_->FindOrderedPair()) return found;
  return right_->FindOrderedPair();
}

ExprPtr TKRVExprBinary::Clone() const {
  auto clone = std::make_unique<TKRVExprBinary>(Op, left_->Clone(), right_->Clone());
  clone->OpText = OpText;
  return clone;
}

// ---- TKRVExprRelational

TKRVExprRelational::TKRVExprRelational(TKRVProblem* problem, TKRVRelOp op, ExprPtr left, ExprPtr right,
                                       bool equationMark)
    : Left(std::move(left)), Right(std::move(right)), Problem(problem), Op(op), EquationMark(equationMark) {
  Adopt(Left.get());
  Adopt(Right.get());
}

Variant TKRVExprRelational::Evaluate() const {
  // A marked equation gives left minus right, so 5 = 3 gives 2, and 0 means that both sides agree.
  // This comes before the number program, which is used here for truth values.
  if (IsEquation()) return VarSimplify(VarSubtract(Left->Evaluate(), Right->Evaluate()));
  double truth = 0;
  // The comparison with 0 turns the program's number into a Boolean result.
  if (program_.Evaluate(*this, truth)) return truth != 0;

  const bool byKind = Op == TKRVRelOp::EQ || Op == TKRVRelOp::NE || Op == TKRVRelOp::CONTAINS || Op == TKRVRelOp::ONLY;
  // The left side alone decides how both sides are compared; the order relations use mode 0.
  const int mode = byKind ? Left->InputKind() : 0;
  Variant l;
  Variant r;
  if (mode != 0) {
    l = Left->EvaluateAsText();
    r = Right->EvaluateAsText();
  } else {
    l = Left->Evaluate();
    r = Right->Evaluate();
  }
  // Markup comes before upper case, so both sides reach the comparison converted in the same
  // order.
  l = markupTexts(l);
  r = markupTexts(r);
  // One all-text side is enough to turn both into upper-case texts: "5" = 5 compares "5" with "5".
  // An empty list counts as text as well.
  if (isAllText(l) || isAllText(r)) {
    l = upperTexts(l);
    r = upperTexts(r);
  }
  // For the other relations a list of one element compares like the element itself. CONTAINS and
  // ONLY must keep it, because Contains throws for a side that is not a list.
  if (Op != TKRVRelOp::CONTAINS && Op != TKRVRelOp::ONLY) {
    l = unwrapSingle(l);
    r = unwrapSingle(r);
  }
  switch (Op) {
    case TKRVRelOp::EQ: return Same(l, r, mode);
    case TKRVRelOp::NE: return !Same(l, r, mode);
    case TKRVRelOp::CONTAINS: return Contains(l, r, false, mode);
    case TKRVRelOp::ONLY: return Contains(l, r, true, mode);
    default: return VarCompare(compareOp(Op), l, r);
  }
}

bool TKRVExprRelational::Same(const Variant& a, const Variant& b, int mode) const {
  // Mode 0 compares values, mode 1 compares texts without regard to case, and other modes ask the
  // answer evaluator, where 0 means equal.
  if (mode == 0) return VarEquals(a, b);
  if (mode == 1) return a.toText().compare(b.toText(), Qt::CaseInsensitive) == 0;
  try {
    const ExprAnswerCheck check{Problem, kRuleAnyForm, true, b.toText(), a.toText()};
    // An exception in the check counts as not equal, so "=" gives false and "<>" gives true. It is
    // logged only when there is a problem to log to.
    return exprHost().CheckAnswer(check) == 0;
  } catch (const std::exception& error) {
    if (Problem) exprHost().Log(*Problem, QStringLiteral("Error in equals:") + ExceptionMessage(error));
    return false;
  }
}

bool TKRVExprRelational::Contains(const Variant& a, const Variant& b, bool only, int mode) const {
  if (!a.isArray() || !b.isArray()) {
    throw KrvError(only ? "Need a list on each side of an ONLY operator."
                        : "Need a list on each side of a CONTAINS operator.");
  }
  // The left side's items as texts, each made once; every comparison counts against the
  // evaluation's budget, as two long lists can take as many comparisons as the product
  // of their lengths.
  ChargeElementOperations(static_cast<std::int64_t>(a.asArray().size()));
  std::vector<Variant> unmatched;
  unmatched.reserve(a.asArray().size());
  for (const Variant& item : a.asArray()) unmatched.emplace_back(item.toText());
  // Each wanted item uses up one item on the left, so duplicates count: ["A","B","B"] contains
  // ["B","B"], but ["A","B"] does not. The search restarts at the front each time, as erasing
  // invalidates the iterator.
  for (const Variant& wanted : b.asArray()) {
    auto match = unmatched.begin();
    for (; match != unmatched.end(); ++match) {
      ChargeElementOperations(1);
      if (Same(*match, wanted, mode)) break;
    }
    if (match == unmatched.end()) return false;
    unmatched.erase(match);
  }
  // ONLY also requires that nothing is left over: ["A","B","B"] ONLY ["A","B"] is false because
  // one "B" remains. An empty right side is contained in every list, but satisfies ONLY just when
  // the left is empty too.
  return !only || unmatched.empty();
}

QString TKRVExprRelational::DebugText() const {
  return OpName(Op) + u'[' + Left->DebugText() + u',' + Right->DebugText() + u']';
}

TKRVExpr* TKRVExprRelational::Child(int index) const { return OperandChild(Left, Right, index); }

void TKRVExprRelational::SetChild(int index, ExprPtr node) {
  Adopt(node.get());
  SetOperandChild(Left, Right, index, std::move(node));
  SubtreeChanged();
}

bool TKRVExprRelational::IsEqual(const TKRVExpr& other) const {
  const auto* relation = ExprAs<TKRVExprRelational>(other);
  // The sides are not swapped: a<b does not equal b>a. Problem and EquationMark play no part.
  return relation && relation->Op == Op && relation->Left->IsEqual(*Left) && relation->Right->IsEqual(*Right);
}

bool TKRVExprRelational::IsSimilar(const TKRVExpr& other, bool flag) const {
  const auto* relation = ExprAs<TKRVExprRelational>(other);
  return relation && relation->Op == Op && relation->Left->IsSimilar(*Left, flag) &&
         relation->Right->IsSimilar(*Right, flag);
}

ExprPtr TKRVExprRelational::Clone() const {
  // The copy carries no equation mark, so it evaluates to true or false, not to the difference of
  // its sides.
  return std::make_unique<TKRVExprRelational>(Problem, Op, Left->Clone(), Right->Clone(), false);
}

// ---- TKRVExprUnary

TKRVExprUnary::TKRVExprUnary(TKRVUnaryOp op, ExprPtr operand)
    : TKRVExpr(TKRVExprForm::Unary), Op(op), operand_(std::move(operand)) {
  Adopt(operand_.get());
}

Variant TKRVExprUnary::Evaluate() const {
  double value = 0;
  if (program_.Evaluate(*this, value)) return value;
  return OperandValue(*this).take();
}

void TKRVExprUnary::EvaluateOperand(OperandValue& out) const {
  double value = 0;
  EvaluateReal(out, value);
}

// The negation of a real number is the negation of its number.
bool TKRVExprUnary::EvaluateReal(OperandValue& out, double& value) const {
  OperandValue operand;
  // The operand is evaluated first for both operators, with `value` as its target. NOT then goes
  // on below, so `value` may hold the operand's number even when this returns false; callers may
  // read it only after true.
  if (EvaluateRealOperand(*operand_, operand, value) && Op == TKRVUnaryOp::Minus) {
    value = -value;
    out.SetReal(value);
    return true;
  }
  const VarUnaryOp op = Op == TKRVUnaryOp::Minus ? VarUnaryOp::Negate : VarUnaryOp::Not;
  out.Set(VarSimplify(VarUnary(op, operand.get())));
  return out.IsRealNumber() && (value = out.RealNumber(), true);
}

QString TKRVExprUnary::DebugText() const { return OpName(Op) + u'[' + operand_->DebugText() + u']'; }

TKRVExpr* TKRVExprUnary::Child(int index) const {
  if (index != 0) RaiseExpressionIndexError();
  return operand_.get();
}

void TKRVExprUnary::SetChild(int index, ExprPtr node) {
  // The index is checked before the tree is touched; 0 is the one valid index.
  if (index != 0) RaiseExpressionIndexError();
  Adopt(node.get());
  operand_ = std::move(node);
  SubtreeChanged();
}

bool TKRVExprUnary::IsEqual(const TKRVExpr& other) const {
  const auto* unary = ExprAs<TKRVExprUnary>(other);
  return unary && unary->Operand()->IsEqual(*operand_);
}

bool TKRVExprUnary::IsSimilar(const TKRVExpr& other, bool flag) const {
  const auto* unary = ExprAs<TKRVExprUnary>(other);
  return unary && unary->Operand()->IsSimilar(*operand_, flag);
}

ExprPtr TKRVExprUnary::Clone() const { return std::make_unique<TKRVExprUnary>(Op, operand_->Clone()); }

}  // namespace krv
