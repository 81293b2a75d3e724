/*
 * Implements the nodes that hold a value or group a few operands: literals, lists, mixed numbers
 * and ordered pairs. Evaluation runs from the operands up, and the results are joined into an
 * array, a sum or a pair. Lists also charge the evaluation budget, before their items run and
 * again once the values exist. Tests such as IsEqual or IsFraction mostly ask the operands and
 * combine the answers. Operands are reached by index, and an index outside the range raises.
 */
#include "expr/simple_nodes.h"

#include <cmath>

#include "core/number_mask.h"
#include "core/ordered_pair.h"
#include "core/variant_ops.h"
#include "expr/array_size.h"
#include "expr/evaluation_budget.h"
#include "expr/expr_host.h"

namespace krv {

// ---- TKRVExprLiteral

TKRVExprLiteral::TKRVExprLiteral(Variant value, QString sourceText)
    : TKRVExpr(TKRVExprForm::Literal), SourceText(std::move(sourceText)), value_(std::move(value)) {}

void TKRVExprLiteral::SetValue(Variant value) {
  value_ = std::move(value);
  // A compiled program above this node took the old constant in, so it has to be dropped or it
  // would go on using that number.
  SubtreeChanged();
}

QString TKRVExprLiteral::DebugText() const { return value_.toText(); }

bool TKRVExprLiteral::IsInteger() const {
  double x = 0;
  try {
    x = value_.toDouble();
  } catch (const KrvError&) {
    // A value that does not convert to a number is simply no integer; the error stays inside this
    // test.
    return false;
  }
  // A tiny remainder is accepted: 3.0000005 counts as an integer, 3.001 does not.
  return std::fabs(x - std::trunc(x)) <= 1e-6;
}

bool TKRVExprLiteral::GroupingOK() const {
  // Sizes below 1000, of either sign, need no separator. From 1000 on the value's text must hold a
  // comma: "1,234" passes and "1234" fails. Only the presence of a comma is tested, not its place.
  if (std::fabs(value_.toDouble()) < 1000) return true;
  return value_.toText().contains(u',');
}

bool TKRVExprLiteral::IsEqual(const TKRVExpr& other) const {
  const auto* literal = ExprAs<TKRVExprLiteral>(other);
  // Values are compared, not SourceText, so two spellings of one number can be equal.
  return literal && VarEquals(literal->Value(), value_);
}

// Zero and positive values stand alone; a negative one does not, because of its leading sign.
bool TKRVExprLiteral::IsSelfDelimited() const { return VarCompare(VarCompareOp::GE, value_, 0); }

ExprPtr TKRVExprLiteral::Clone() const { return std::make_unique<TKRVExprLiteral>(value_, SourceText); }

QString TKRVExprLiteral::GetText(bool) const {
  // The text as written wins over the value. Otherwise a value whose text has commas is printed
  // without them inside a marker: 1,234 gives @CNUM{1234}.
  if (!SourceText.isEmpty()) return SourceText;
  QString text = value_.toText();
  if (!text.contains(u',')) return text;
  text.remove(u',');
  return QStringLiteral("@CNUM{") + text + u'}';
}

QString SourceNumberText(TKRVProblem& problem, const QString& text) {
  return SourceNumberText(text, exprHost().GroupSeparator(problem), exprHost().DecimalComma(problem));
}

// ---- TKRVExprList

int TKRVExprList::AddItem(ExprPtr node) {
  Items.push_back(std::move(node));
  return static_cast<int>(Items.size()) - 1;
}

Variant TKRVExprList::Evaluate() const {
  // The size check and the first charge come before any item is evaluated, so a list that is
  // refused costs no evaluation. The second charge needs the finished values and therefore comes
  // last.
  CheckArraySize(Items.size());
  ChargeElementOperations(static_cast<std::int64_t>(Items.size()));
  VariantArray values;
  values.reserve(Items.size());
  for (const ExprPtr& item : Items) values.push_back(item->Evaluate());
  ChargeHeldLists(values);
  return Variant(std::move(values));
}

Variant TKRVExprList::EvaluateAsText() const {
  CheckArraySize(Items.size());
  ChargeElementOperations(static_cast<std::int64_t>(Items.size()));
  VariantArray values;
  values.reserve(Items.size());
  // Same steps as Evaluate, but each item is asked for its text form, which can differ from its
  // value.
  for (const ExprPtr& item : Items) values.push_back(item->EvaluateAsText());
  ChargeHeldLists(values);
  return Variant(std::move(values));
}

QString TKRVExprList::DebugText() const {
  return QStringLiteral("List[") + JoinTexts(Items, [](const TKRVExpr& e) { return e.DebugText(); }) + u']';
}

TKRVExpr* ListChild(const std::vector<ExprPtr>& items, int index) {
  // Valid indexes run from 0 to the size less one. The returned pointer stays owned by the list
  // and ends with the item.
  if (index < 0 || index >= static_cast<int>(items.size())) RaiseListIndexError(index);
  return items[index].get();
}

TKRVExpr* TKRVExprList::Child(int index) const { return ListChild(Items, index); }

void SetListChild(std::vector<ExprPtr>& items, int index, ExprPtr node) {
  const int count = static_cast<int>(items.size());
  // The index may equal the count, which appends. With three items, 0 to 2 replace, 3 appends and
  // 4 raises, so a list can grow by one but never gets a gap.
  if (index < 0 || index > count) {
    throw KrvError(QStringLiteral("Can not add expression at position %1").arg(index));
  }
  if (index == count) {
    items.push_back(std::move(node));
  } else {
    items[index] = std::move(node);
  }
}

void TKRVExprList::SetChild(int index, ExprPtr node) { SetListChild(Items, index, std::move(node)); }

bool TKRVExprList::IsEqual(const TKRVExpr& other) const {
  const auto* list = ExprAs<TKRVExprList>(other);
  // Sizes are compared first because the loop below uses one index for both lists.
  if (!list || list->Items.size() != Items.size()) return false;
  for (std::size_t i = 0; i < Items.size(); ++i) {
    if (!Items[i]->IsEqual(*list->Items[i])) return false;
  }
  return true;
}

ExprPtr TKRVExprList::Clone() const {
  auto list = std::make_unique<TKRVExprList>();
  list->Items = CloneAll(Items);
  return list;
}

QString TKRVExprList::GetText(bool keepReferences) const {
  return JoinTexts(Items, [&](const TKRVExpr& e) { return e.GetText(keepReferences); });
}

// ---- TKRVExprMixedNum

TKRVExprMixedNum::TKRVExprMixedNum(ExprPtr whole, ExprPtr numerator, ExprPtr denominator)
    : Whole(std::move(whole)), Numerator(std::move(numerator)), Denominator(std::move(denominator)) {}

Variant TKRVExprMixedNum::Evaluate() const {
  const Variant whole = Whole->Evaluate();
  // The numerator is made a double before the division. For 2 3/4 this gives 3.0 / 4 = 0.75, and
  // the sum is 2.75.
  const Variant fraction = VarDivide(Variant(Numerator->Evaluate().toDouble()), Denominator->Evaluate());
  return VarAdd(whole, fraction);
}

QString TKRVExprMixedNum::DebugText() const {
  return QStringLiteral("Mnum[%1,%2,%3]")
      .arg(Whole->GetText(false), Numerator->GetText(false), Denominator->GetText(false));
}

TKRVExpr* TKRVExprMixedNum::Child(int index) const {
  switch (index) {
    case 0: return Whole.get();
    case 1: return Numerator.get();
    case 2: return Denominator.get();
  }
  // This call does not return, so no value has to follow it.
  RaiseExpressionIndexError();
}

void TKRVExprMixedNum::SetChild(int index, ExprPtr node) {
  switch (index) {
    case 0: Whole = std::move(node); return;
    case 1: Numerator = std::move(node); return;
    case 2: Denominator = std::move(node); return;
  }
  RaiseExpressionIndexError();
}

// Only the whole part is evaluated, and its sign decides.
bool TKRVExprMixedNum::IsSelfDelimited() const { return VarCompare(VarCompareOp::GE, Whole->Evaluate(), 0); }

bool TKRVExprMixedNum::GroupingOK() const {
  return Whole->GroupingOK() && Numerator->GroupingOK() && Denominator->GroupingOK();
}

bool TKRVExprMixedNum::IsEqual(const TKRVExpr& other) const {
  const auto* mixed = ExprAs<TKRVExprMixedNum>(other);
  return mixed && mixed->Whole->IsEqual(*Whole) && mixed->Numerator->IsEqual(*Numerator) &&
         mixed->Denominator->IsEqual(*Denominator);
}

ExprPtr TKRVExprMixedNum::Clone() const {
  return std::make_unique<TKRVExprMixedNum>(Whole->Clone(), Numerator->Clone(), Denominator->Clone());
}

QString TKRVExprMixedNum::GetText(bool keepReferences) const {
  // One arg call fills the three places in a single pass, so a "%1" inside an operand's text is
  // not replaced. Chained calls would replace it.
  return QStringLiteral("@MNUM{%1;%2;%3}")
      .arg(Whole->GetText(keepReferences), Numerator->GetText(keepReferences),
           Denominator->GetText(keepReferences));
}

// ---- TKRVExprOrderedPair

TKRVExprOrderedPair::TKRVExprOrderedPair(ExprPtr x, ExprPtr y) : X(std::move(x)), Y(std::move(y)) {}

Variant TKRVExprOrderedPair::Evaluate() const {
  // Y is evaluated before X, each in its own statement to fix the order. When both fail, the error
  // of Y is the one raised.
  const Variant y = Y->Evaluate();
  const Variant x = X->Evaluate();
  return VarOrderedPairCreate(x, y);
}

QString TKRVExprOrderedPair::DebugText() const {
  return QStringLiteral("Pair[") + X->DebugText() + u',' + Y->DebugText() + u']';
}

TKRVExpr* TKRVExprOrderedPair::Child(int index) const { return OperandChild(X, Y, index); }

void TKRVExprOrderedPair::SetChild(int index, ExprPtr node) { SetOperandChild(X, Y, index, std::move(node)); }

bool TKRVExprOrderedPair::IsNumberConstant() const { return X->IsNumberConstant() && Y->IsNumberConstant(); }

bool TKRVExprOrderedPair::IsFraction() const {
  // An integer counts as a fraction here, so (3,1/2) passes, and so does (3,4).
  return (X->IsFraction() || X->IsInteger()) && (Y->IsFraction() || Y->IsInteger());
}

bool TKRVExprOrderedPair::IsIntegerFraction() const {
  return (X->IsIntegerFraction() || X->IsInteger()) && (Y->IsIntegerFraction() || Y->IsInteger());
}

bool TKRVExprOrderedPair::IsReducedFraction() const { return X->IsReducedFraction() && Y->IsReducedFraction(); }

bool TKRVExprOrderedPair::IsProductForm() const {
  // A plain number constant is accepted in place of a product in either coordinate.
  return (X->IsProductForm() || X->IsNumberConstant()) && (Y->IsProductForm() || Y->IsNumberConstant());
}

const TKRVExpr* TKRVExprOrderedPair::FindFraction() const {
  // X is searched first, so its fraction wins when both have one. The result is null when neither
  // has.
  if (const TKRVExpr* found = X->FindFraction()) return found;
  return Y->FindFraction();
}

bool TKRVExprOrderedPair::IsEqual(const TKRVExpr& other) const {
  const auto* pair = ExprAs<TKRVExprOrderedPair>(other);
  return pair && pair->X->IsEqual(*X) && pair->Y->IsEqual(*Y);
}

bool TKRVExprOrderedPair::IsSimilar(const TKRVExpr& other, bool flag) const {
  const auto* pair = ExprAs<TKRVExprOrderedPair>(other);
  return pair && pair->X->IsSimilar(*X, flag) && pair->Y->IsSimilar(*Y, flag);
}

ExprPtr TKRVExprOrderedPair::Clone() const { return std::make_unique<TKRVExprOrderedPair>(X->Clone(), Y->Clone()); }

ExprPtr TKRVExprOrderedPair::Normalize() const {
  // Builds a new pair from the normalized coordinates and keeps X and Y in this node.
  return std::make_unique<TKRVExprOrderedPair>(X->Normalize(), Y->Normalize());
}

QString TKRVExprOrderedPair::GetText(bool keepReferences) const {
  return u'(' + X->GetText(keepReferences) + u',' + Y->GetText(keepReferences) + u')';
}

}  // namespace krv
