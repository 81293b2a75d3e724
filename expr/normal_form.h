#pragma once

#include <cstdint>

#include "expr/expr_node.h"
#include "expr/operator_nodes.h"

namespace krv {

// Nodes that normal forms and constant folding build.

// A literal holding a 64-bit integer (1, -1 and the parts of mixed numbers).
ExprPtr IntegerLiteral(std::int64_t value);
// A whole number as a formatted literal written with the number mask "#".
ExprPtr MaskedIntegerLiteral(double value);
// x as a folded constant: a formatted number under `format` (shown by the document's
// number formatting when there is a document), or a plain real when the format is blank.
ExprPtr FoldedLiteral(TKRVProblem* problem, const QString& format, double x);
// A new binary node without entity text or function-power mark.
ExprPtr BinaryNode(TKRVBinaryOp op, ExprPtr left, ExprPtr right);
// The exponent of an inverse in normal form: the product (-1) × 1.
ExprPtr InverseExponent();

// The node is a literal whose value equals the integer `value`.
bool IsLiteralEqualTo(const TKRVExpr& node, int value);

}  // namespace krv
