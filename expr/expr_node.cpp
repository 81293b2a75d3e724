#include "expr/expr_node.h"

namespace krv {

QString TKRVExpr::DebugText() const { return QStringLiteral("TKRVExpr"); }

TKRVExpr* TKRVExpr::Child(int) const { RaiseExpressionIndexError(); }

void TKRVExpr::SetChild(int, ExprPtr) { RaiseExpressionIndexError(); }

Variant TKRVExpr::EvaluateAsText() const { return Variant(GetText(false)); }

bool TKRVExpr::IsSimilar(const TKRVExpr& other, bool) const { return IsEqual(other); }

ExprPtr TKRVExpr::Normalize() const { return Clone(); }

ExprPtr TKRVExpr::RoundConstants(TKRVProblem*, const QString&) const { return Clone(); }

void RaiseExpressionIndexError() { throw KrvError("Expression index out of bounds"); }

void RaiseListIndexError(int index) {
  throw KrvError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

}  // namespace krv
