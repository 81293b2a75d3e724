/*
 * Supplies the fallback behaviour of expression nodes and the child handling shared by two-operand
 * ones. By default a node rejects every child index, reads as an operand through Evaluate, and
 * normalises or rounds to a plain clone.
 */
#include "expr/expr_node.h"

namespace krv {

QString TKRVExpr::DebugText() const { return QStringLiteral("TKRVExpr"); }

TKRVExpr* TKRVExpr::Child(int) const { RaiseExpressionIndexError(); }

void TKRVExpr::SetChild(int, ExprPtr) { RaiseExpressionIndexError(); }

void TKRVExpr::SubtreeChanged() {
  // The walk stops at the first node without a parent_ link, so ancestors beyond an unadopted
  // child keep their compiled trees.
  for (TKRVExpr* node = this; node; node = node->parent_) node->DropCompiledTree();
}

void TKRVExpr::EvaluateOperand(OperandValue& out) const { out.Set(Evaluate()); }

Variant TKRVExpr::EvaluateAsText() const { return Variant(GetText(false)); }

bool TKRVExpr::IsSimilar(const TKRVExpr& other, bool) const { return IsEqual(other); }

ExprPtr TKRVExpr::Normalize() const { return Clone(); }

ExprPtr TKRVExpr::RoundConstants(TKRVProblem*, const QString&) const { return Clone(); }

TKRVExpr* OperandChild(const ExprPtr& first, const ExprPtr& second, int index) {
  if (index == 0) return first.get();
  if (index == 1) return second.get();
  RaiseExpressionIndexError();
}

// Changes ownership alone; Adopt and SubtreeChanged are left to the calling node.
void SetOperandChild(ExprPtr& first, ExprPtr& second, int index, ExprPtr node) {
  if (index == 0) {
    first = std::move(node);
  } else if (index == 1) {
    second = std::move(node);
  } else {
    RaiseExpressionIndexError();
  }
}

std::vector<ExprPtr> CloneAll(const std::vector<ExprPtr>& nodes) {
  std::vector<ExprPtr> clones;
  clones.reserve(nodes.size());
  // Entries must not be null, unlike the node given to CloneOrNull.
  for (const ExprPtr& node : nodes) clones.push_back(node->Clone());
  return clones;
}

void RaiseExpressionIndexError() { throw KrvError("Expression index out of bounds"); }

void RaiseListIndexError(int index) {
  throw KrvError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

}  // namespace krv
