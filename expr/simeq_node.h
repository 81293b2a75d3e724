#pragma once

#include <cstdint>

#include "expr/expr_node.h"

namespace krv {

// SYMEQ(response, answer, rule): true when the response is correct under the answer rule.
class TKRVExprSimEq final : public TKRVExpr {
 public:
  // Raises, listing the valid rules (also put on the clipboard), when the rule text
  // names no answer rule.
  TKRVExprSimEq(TKRVProblem* problem, QString responseText, QString answerText, QString ruleText);

  QString ResponseText;
  QString AnswerText;
  QString RuleText;
  std::uint8_t Rule = 0;
  TKRVProblem* Problem;

  Variant Evaluate() const override;
  QString DebugText() const override;
  bool IsEqual(const TKRVExpr&) const override { return false; }
  ExprPtr Clone() const override;
  QString GetText(bool) const override { return {}; }
};

}  // namespace krv
