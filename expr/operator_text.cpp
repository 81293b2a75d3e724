// The text form of the operator nodes: markup in which fractions are @DIV{..;..}, powers
// @SUP{..} after their base and products mostly juxtaposed. A tree holds no parentheses;
// these rules put back the ones the text needs to read as the same tree.
#include "expr/function_node.h"
#include "expr/operator_nodes.h"
#include "expr/reference_nodes.h"
#include "expr/simple_nodes.h"

namespace krv {

namespace {

QString parenthesized(const QString& text) { return u'(' + text + u')'; }

bool isBinary(const TKRVExpr& node, TKRVBinaryOp op) {
  const auto* binary = ExprAs<TKRVExprBinary>(node);
  return binary && binary->Op == op;
}

bool isSumOrDifference(const TKRVExpr& node) {
  return isBinary(node, TKRVBinaryOp::Add) || isBinary(node, TKRVBinaryOp::Subtract);
}

// How a factor of a product is written next to its neighbour.
enum FactorKind { kNegation, kNumber, kLetter, kFraction, kPower, kProduct, kFunction, kOther };

// Row: the left factor's kind, column: the right factor's kind; true writes "*".
constexpr bool kProductSign[8][8] = {
    {1, 1, 0, 0, 1, 0, 0, 1},  // negation
    {1, 1, 0, 1, 1, 1, 0, 1},  // number
    {1, 1, 0, 0, 1, 0, 0, 1},  // letter
    {1, 1, 0, 1, 1, 1, 0, 1},  // fraction
    {1, 1, 1, 1, 1, 1, 0, 1},  // power
    {1, 1, 0, 1, 1, 1, 0, 1},  // product
    {1, 1, 1, 1, 1, 1, 0, 1},  // function
    {1, 1, 1, 1, 1, 1, 1, 1},  // other
};

bool isConstantLetter(const TKRVExprLiteral& literal) {
  for (const char* name : {"&pi;", "e", "&inf;"}) {
    if (literal.SourceText.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

FactorKind factorKind(const TKRVExpr& node) {
  if (ExprAs<TKRVExprUnary>(node)) return kNegation;
  if (const auto* literal = ExprAs<TKRVExprLiteral>(node)) return isConstantLetter(*literal) ? kLetter : kNumber;
  if (ExprAs<TKRVExprSymbolicVar>(node)) return kLetter;
  if (const auto* function = ExprAs<TKRVExprFunction>(node)) return function->Code() == fcFact ? kNumber : kFunction;
  if (const auto* binary = ExprAs<TKRVExprBinary>(node)) {
    switch (binary->Op) {
      case TKRVBinaryOp::Divide: return kFraction;
      case TKRVBinaryOp::Power: return kPower;
      case TKRVBinaryOp::Multiply: return kProduct;
      default: return kOther;
    }
  }
  return kOther;
}

// The last factor of a product chain: right operands followed while they are binary.
const TKRVExpr& rightmostFactor(const TKRVExpr& node) {
  const TKRVExpr* current = &node;
  while (const auto* binary = ExprAs<TKRVExprBinary>(*current)) current = binary->Right().get();
  return *current;
}

// An operand as the text rules see it: a REDUCE node stands for its folded tree, which
// lives as long as this object. The tree itself is never changed.
class DisplayedOperand {
 public:
  explicit DisplayedOperand(const TKRVExpr& node) : node_(&node) {
    if (const auto* reduce = ExprAs<TKRVExprReduce>(node)) {
      folded_ = reduce->Inner->RoundConstants(reduce->Problem, reduce->FormatMask);
      if (folded_) node_ = folded_.get();
    }
  }
  const TKRVExpr& operator*() const { return *node_; }
  const TKRVExpr* operator->() const { return node_; }

 private:
  ExprPtr folded_;
  const TKRVExpr* node_;
};

// Signs move out of a fraction, and two of them cancel.
QString fractionText(const TKRVExpr& left, const TKRVExpr& right, bool keepReferences) {
  const auto* negatedLeft = ExprAs<TKRVExprUnary>(left);
  const auto* negatedRight = ExprAs<TKRVExprUnary>(right);
  const TKRVExpr& numerator = negatedLeft ? *negatedLeft->Operand() : left;
  const TKRVExpr& denominator = negatedRight ? *negatedRight->Operand() : right;
  const QString sign = (negatedLeft != nullptr) != (negatedRight != nullptr) ? QStringLiteral("-") : QString();
  return sign + QStringLiteral("@DIV{") + numerator.GetText(keepReferences) + u';' +
         denominator.GetText(keepReferences) + u'}';
}

QString powerText(const TKRVExprBinary& power, const TKRVExpr& base, const TKRVExpr& exponent, bool keepReferences) {
  const auto* function = ExprAs<TKRVExprFunction>(base);
  if (power.FunctionPowerMark && function) {
    // sin^2 x is written back as it was read: sin@SUP{2} x.
    const QString exponentText = exponent.GetText(keepReferences);
    return function->Name() + QStringLiteral("@SUP{") + exponentText + u'}' + function->ArgumentText(keepReferences);
  }
  QString baseText = base.GetText(keepReferences);
  if (!base.IsSelfDelimited() || function) baseText = parenthesized(baseText);
  return baseText + QStringLiteral("@SUP{") + exponent.GetText(keepReferences) + u'}';
}

// Juxtaposed where that reads back as a product (2x, (a+b)(c+d)), "*" where the factors
// would run together (x*2, 2*3), the entity when the source wrote one.
QString productText(const TKRVExpr& left, const TKRVExpr& right, const QString& opText, bool keepReferences) {
  const QString lt = left.GetText(keepReferences);
  const QString rt = right.GetText(keepReferences);
  bool wrapLeft = isSumOrDifference(left);
  const bool wrapRight = isSumOrDifference(right) || (wrapLeft && ExprAs<TKRVExprLiteral>(right));
  const FactorKind leftKind = factorKind(left);
  FactorKind rightKind = factorKind(right);
  // A function must not take the parenthesis that follows it as its argument.
  if (factorKind(rightmostFactor(left)) == kFunction && rt.startsWith(u'(')) wrapLeft = true;
  if ((rightKind == kPower || rightKind == kProduct) && ExprAs<TKRVExprBinary>(right)) {
    rightKind = factorKind(*ExprAs<TKRVExprBinary>(right)->Left());
  }
  bool sign;
  if (wrapLeft && wrapRight) {
    sign = false;
  } else if (wrapLeft && (right.IsSelfDelimited() || rightKind == kProduct)) {
    sign = false;
  } else if (wrapRight && ((left.IsSelfDelimited() && leftKind != kFunction) || leftKind == kNegation ||
                           leftKind == kProduct)) {
    sign = false;
  } else if (rt.startsWith(u'(')) {
    sign = false;
  } else {
    sign = kProductSign[leftKind][rightKind];
  }
  const QString separator = !opText.isEmpty() ? opText : sign ? QStringLiteral("*") : QString();
  return (wrapLeft ? parenthesized(lt) : lt) + separator + (wrapRight ? parenthesized(rt) : rt);
}

QString relationSeparator(TKRVRelOp op) {
  static const char* const separators[] = {">", ">=", "<", "<=", "=", "<>", " CONTAINS ", " ONLY "};
  return QLatin1String(separators[static_cast<int>(op)]);
}

}  // namespace

QString TKRVExprBinary::GetText(bool keepReferences) const {
  const DisplayedOperand left(*Left());
  const DisplayedOperand right(*Right());
  switch (Op) {
    case TKRVBinaryOp::Add: {
      const QString lt = left->GetText(keepReferences);
      const QString rt = right->GetText(keepReferences);
      return lt + u'+' + (rt.startsWith(u'-') ? parenthesized(rt) : rt);
    }
    case TKRVBinaryOp::Subtract: {
      const QString lt = left->GetText(keepReferences);
      const QString rt = right->GetText(keepReferences);
      const bool wrap = isSumOrDifference(*right) || rt.startsWith(u'-');
      return lt + u'-' + (wrap ? parenthesized(rt) : rt);
    }
    case TKRVBinaryOp::Multiply: return productText(*left, *right, OpText, keepReferences);
    case TKRVBinaryOp::Divide: return fractionText(*left, *right, keepReferences);
    case TKRVBinaryOp::Power: return powerText(*this, *left, *right, keepReferences);
    case TKRVBinaryOp::Or: return left->GetText(keepReferences) + QStringLiteral(" or ") + right->GetText(keepReferences);
    case TKRVBinaryOp::And: {
      QString lt = left->GetText(keepReferences);
      QString rt = right->GetText(keepReferences);
      if (isBinary(*left, TKRVBinaryOp::Or)) lt = parenthesized(lt);
      if (isBinary(*right, TKRVBinaryOp::Or)) rt = parenthesized(rt);
      return lt + QStringLiteral(" and ") + rt;
    }
  }
  return {};
}

QString TKRVExprRelational::GetText(bool keepReferences) const {
  const QString lt = Left->GetText(keepReferences);
  return lt + relationSeparator(Op) + Right->GetText(keepReferences);
}

// A double negation (or double NOT) disappears; an operand that is not self-delimited is
// put in parentheses.
QString TKRVExprUnary::GetText(bool keepReferences) const {
  const auto* inner = ExprAs<TKRVExprUnary>(*Operand());
  if (inner && inner->Op == Op) return inner->Operand()->GetText(keepReferences);
  QString text = Operand()->GetText(keepReferences);
  if (!Operand()->IsSelfDelimited()) text = parenthesized(text);
  return (Op == TKRVUnaryOp::Minus ? QStringLiteral("-") : QStringLiteral(" not ")) + text;
}

}  // namespace krv
