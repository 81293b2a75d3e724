// Normal form, similarity and constant folding of the simple and operator nodes. The
// answer rules compare a response with an answer by normalising both and asking
// IsSimilar; REDUCE and the square root show their expression through RoundConstants.
#include "expr/normal_form.h"

#include <cmath>

#include "core/float_checks.h"
#include "core/formatted_number.h"
#include "core/number_mask.h"
#include "core/numeric_routines.h"
#include "core/variant_ops.h"
#include "expr/expr_host.h"
#include "expr/simple_nodes.h"

namespace krv {

namespace {

using NodeList = std::vector<const TKRVExpr*>;

// The operands reached from `node` through binary nodes of `op` (left before right),
// without the literals equal to `neutral`: the terms of a sum, the factors of a product.
void collectOperands(const TKRVExpr& node, TKRVBinaryOp op, int neutral, NodeList& operands) {
  const auto* binary = ExprAs<TKRVExprBinary>(node);
  if (binary && binary->Op == op) {
    collectOperands(*binary->Left(), op, neutral, operands);
    collectOperands(*binary->Right(), op, neutral, operands);
  } else if (!IsLiteralEqualTo(node, neutral)) {
    operands.push_back(&node);
  }
}

NodeList terms(const TKRVExpr& node) {
  NodeList list;
  collectOperands(node, TKRVBinaryOp::Add, 0, list);
  return list;
}

const TKRVExpr& minusOneFactor() {
  static const TKRVExprLiteral minusOne{Variant(-1)};
  return minusOne;
}

// The factors of a product with its signs collected: the literals ±1 are taken out and,
// when their product is negative, one -1 stands at the end. A literal whose value
// cannot be read stays where it is. The trees are not changed: the -1 appended is a
// shared constant.
NodeList signedFactors(const TKRVExpr& node) {
  NodeList factors;
  collectOperands(node, TKRVBinaryOp::Multiply, 1, factors);
  NodeList kept;
  kept.reserve(factors.size() + 1);
  double sign = 1;
  for (const TKRVExpr* factor : factors) {
    if (const auto* literal = ExprAs<TKRVExprLiteral>(*factor)) {
      double value = 0;
      try {
        value = literal->Value().toDouble();
      } catch (const KrvError&) {
        value = 0;
      }
      if (std::fabs(value) == 1) {
        sign *= value;
        continue;
      }
    }
    kept.push_back(factor);
  }
  if (sign < 0) kept.push_back(&minusOneFactor());
  return kept;
}

// Pairing off two lists compares every element with every other in the worst case, so
// two long sums in different orders take time quadratic in their length (a pasted
// response of some 80 000 characters took seconds). One outermost matching and the
// matchings nested in it make at most this many element comparisons; past that the
// comparison fails with an error instead of holding the caller for minutes.
constexpr long long kMaxElementComparisons = 1'000'000;
thread_local int matchDepth = 0;
thread_local long long elementComparisons = 0;

class MatchScope {
 public:
  MatchScope() {
    if (matchDepth++ == 0) elementComparisons = 0;
  }
  ~MatchScope() { --matchDepth; }
  MatchScope(const MatchScope&) = delete;
  MatchScope& operator=(const MatchScope&) = delete;
};

bool similarWithinBudget(const TKRVExpr& element, const TKRVExpr& other, bool flag) {
  if (++elementComparisons > kMaxElementComparisons) {
    throw KrvError("The expression is too long to compare in similar form.");
  }
  return element.IsSimilar(other, flag);
}

// Lists of the same length whose elements pair off: each element of `mine`, in order,
// takes the first unused element of `theirs` it is similar to. Greedy, no backtracking.
bool listsMatch(const NodeList& mine, const NodeList& theirs, bool flag) {
  if (mine.size() != theirs.size()) return false;
  const MatchScope scope;
  std::vector<bool> used(theirs.size(), false);
  for (const TKRVExpr* element : mine) {
    std::size_t j = 0;
    while (j < theirs.size() && (used[j] || !similarWithinBudget(*element, *theirs[j], flag))) ++j;
    if (j == theirs.size()) return false;
    used[j] = true;
  }
  return true;
}

NodeList itemsOf(const std::vector<ExprPtr>& items) {
  NodeList list;
  list.reserve(items.size());
  for (const ExprPtr& item : items) list.push_back(item.get());
  return list;
}

TKRVExprLiteral* asLiteral(const ExprPtr& node) { return dynamic_cast<TKRVExprLiteral*>(node.get()); }

bool foldsConstants(TKRVBinaryOp op) {
  return op == TKRVBinaryOp::Add || op == TKRVBinaryOp::Subtract || op == TKRVBinaryOp::Multiply ||
         op == TKRVBinaryOp::Divide || op == TKRVBinaryOp::Power;
}

ExprPtr negatedIf(bool negative, ExprPtr node) {
  if (!negative) return node;
  return std::make_unique<TKRVExprUnary>(TKRVUnaryOp::Minus, std::move(node));
}

// The real power of the folding; a negative base with a fractional exponent is an
// invalid operation, zero to a negative power a division by zero.
double realPower(double base, double exponent) {
  if (base == 0 && exponent < 0) RaiseFloatDivisionByZero();
  return CheckFloatResult(std::pow(base, exponent), {base, exponent});
}

// a / b folded: a fraction reduced by the common divisor of two whole numbers, else the
// quotient; the sign stands in front.
ExprPtr foldedQuotient(TKRVProblem* problem, const QString& format, double a, double b) {
  const int divisor = GreatestCommonDivisor(a, b);
  const bool negative = a * b < 0;
  a = std::fabs(a);
  b = std::fabs(b);
  ExprPtr result;
  if (divisor == 0) {
    result = FoldedLiteral(problem, format, CheckedDivide(a, b));
  } else if (std::fabs(b / divisor - 1) > 1e-6) {
    result = BinaryNode(TKRVBinaryOp::Divide, FoldedLiteral(problem, format, a / divisor),
                        FoldedLiteral(problem, format, b / divisor));
  } else {
    result = FoldedLiteral(problem, format, a / divisor);
  }
  return negatedIf(negative, std::move(result));
}

}  // namespace

// ---- building nodes

ExprPtr IntegerLiteral(std::int64_t value) { return std::make_unique<TKRVExprLiteral>(Variant(value)); }

ExprPtr MaskedIntegerLiteral(double value) {
  return std::make_unique<TKRVExprLiteral>(VarFormattedCreate(FormatNumberByMask(QStringLiteral("#"), value), value));
}

ExprPtr FoldedLiteral(TKRVProblem* problem, const QString& format, double x) {
  if (format.trimmed().isEmpty()) return std::make_unique<TKRVExprLiteral>(Variant(x));
  if (!problem) return std::make_unique<TKRVExprLiteral>(VarFormattedCreate(FormatNumberByMask(format, x), x));
  // Written back in the comma-number form when the document's separators show, so that a
  // blank group separator or a decimal comma reads back as the same number.
  const QString text = exprHost().FormatNumber(*problem, format, x);
  const QString source = SourceNumberText(*problem, text);
  return std::make_unique<TKRVExprLiteral>(VarFormattedCreate(text, x),
                                           source == text ? QString() : QStringLiteral("@CNUM{") + source + u'}');
}

ExprPtr BinaryNode(TKRVBinaryOp op, ExprPtr left, ExprPtr right) {
  return std::make_unique<TKRVExprBinary>(op, std::move(left), std::move(right));
}

ExprPtr InverseExponent() { return BinaryNode(TKRVBinaryOp::Multiply, IntegerLiteral(-1), IntegerLiteral(1)); }

bool IsLiteralEqualTo(const TKRVExpr& node, int value) {
  const auto* literal = ExprAs<TKRVExprLiteral>(node);
  return literal && VarEquals(literal->Value(), Variant(value));
}

// ---- literals and lists

ExprPtr TKRVExprLiteral::Normalize() const {
  if (!VarCompare(VarCompareOp::LT, Value(), 0)) return Clone();
  return BinaryNode(TKRVBinaryOp::Multiply, std::make_unique<TKRVExprLiteral>(Variant(std::fabs(Value().toDouble()))),
                    IntegerLiteral(-1));
}

bool TKRVExprList::IsSimilar(const TKRVExpr& other, bool flag) const {
  const auto* list = ExprAs<TKRVExprList>(other);
  return list && listsMatch(itemsOf(Items), itemsOf(list->Items), flag);
}

ExprPtr TKRVExprList::Normalize() const {
  auto list = std::make_unique<TKRVExprList>();
  list->Items.reserve(Items.size());
  for (const ExprPtr& item : Items) list->Items.push_back(item->Normalize());
  return list;
}

// ---- operators

ExprPtr TKRVExprUnary::Normalize() const {
  return BinaryNode(TKRVBinaryOp::Multiply, IntegerLiteral(-1), Operand()->Normalize());
}

ExprPtr TKRVExprRelational::Normalize() const {
  ExprPtr left = Left->Normalize();
  return std::make_unique<TKRVExprRelational>(Problem, Op, std::move(left), Right->Normalize(), false);
}

ExprPtr TKRVExprBinary::Normalize() const {
  switch (Op) {
    case TKRVBinaryOp::Subtract: {
      // L - R is L + (-1)·R; a literal R is negated instead.
      ExprPtr subtrahend = Right()->Normalize();
      ExprPtr left = Left()->Normalize();
      if (TKRVExprLiteral* literal = asLiteral(subtrahend)) {
        literal->SetValue(VarUnary(VarUnaryOp::Negate, literal->Value()));
        return BinaryNode(TKRVBinaryOp::Add, std::move(left), literal->Normalize());
      }
      return BinaryNode(TKRVBinaryOp::Add, std::move(left),
                        BinaryNode(TKRVBinaryOp::Multiply, IntegerLiteral(-1), subtrahend->Normalize()));
    }
    case TKRVBinaryOp::Multiply: {
      ExprPtr left = Left()->Normalize();
      if (IsLiteralEqualTo(*left, 1)) return Right()->Normalize();
      ExprPtr right = Right()->Normalize();
      if (IsLiteralEqualTo(*right, 1)) return left;
      return BinaryNode(TKRVBinaryOp::Multiply, std::move(left), std::move(right));
    }
    case TKRVBinaryOp::Divide: {
      // L / R is L · R^((-1)·1); a power R = x^e becomes x^(-e).
      ExprPtr dividend = Left()->Normalize();
      ExprPtr divisor = Right()->Normalize();
      ExprPtr inverse;
      auto* power = dynamic_cast<TKRVExprBinary*>(divisor.get());
      TKRVExprLiteral* exponent = power && power->Op == TKRVBinaryOp::Power ? asLiteral(power->Right()) : nullptr;
      if (exponent) {
        exponent->SetValue(VarUnary(VarUnaryOp::Negate, exponent->Value()));
        inverse = divisor->Normalize();
      } else if (const auto* negation = ExprAs<TKRVExprUnary>(*Right())) {
        inverse = BinaryNode(TKRVBinaryOp::Multiply, IntegerLiteral(-1),
                             BinaryNode(TKRVBinaryOp::Power, negation->Operand()->Normalize(), InverseExponent()));
      } else {
        inverse = BinaryNode(TKRVBinaryOp::Power, divisor->Normalize(), InverseExponent());
      }
      if (IsLiteralEqualTo(*dividend, 1)) return inverse;
      return BinaryNode(TKRVBinaryOp::Multiply, dividend->Normalize(), std::move(inverse));
    }
    default: {
      ExprPtr left = Left()->Normalize();
      return BinaryNode(Op, std::move(left), Right()->Normalize());
    }
  }
}

bool TKRVExprBinary::IsSimilar(const TKRVExpr& other, bool flag) const {
  const auto* binary = ExprAs<TKRVExprBinary>(other);
  if (!binary) return false;
  if (Op == TKRVBinaryOp::Add) return listsMatch(terms(*this), terms(other), flag);
  if (Op == TKRVBinaryOp::Multiply) return listsMatch(signedFactors(*this), signedFactors(other), flag);
  return binary->Op == Op && Left()->IsSimilar(*binary->Left(), flag) && Right()->IsSimilar(*binary->Right(), flag);
}

ExprPtr TKRVExprBinary::RoundConstants(TKRVProblem* problem, const QString& format) const {
  ExprPtr left = Left()->RoundConstants(problem, format);
  ExprPtr right = Right()->RoundConstants(problem, format);
  if (!foldsConstants(Op) || !left->IsNumberConstant() || !right->IsNumberConstant()) {
    return BinaryNode(Op, std::move(left), std::move(right));
  }
  // The operands' own values, not those of their folded copies.
  const double a = Left()->Evaluate().toDouble();
  const double b = Right()->Evaluate().toDouble();
  double value = 0;
  switch (Op) {
    case TKRVBinaryOp::Add: value = CheckFloatResult(a + b, {a, b}); break;
    case TKRVBinaryOp::Subtract: value = CheckFloatResult(a - b, {a, b}); break;
    case TKRVBinaryOp::Multiply: value = CheckFloatResult(a * b, {a, b}); break;
    case TKRVBinaryOp::Power: value = realPower(a, b); break;
    default: return foldedQuotient(problem, format, a, b);
  }
  return negatedIf(value < 0, FoldedLiteral(problem, format, std::fabs(value)));
}

}  // namespace krv
