#include "expr/evaluation_budget.h"

#include "platform/errors.h"

namespace krv::evaluation_budget_detail {

void RaiseTooLarge() { throw KrvError("Expression is too large to evaluate"); }

void Overspent(std::int64_t count) {
  if (depth > 0 || count > kEvaluationBudget) {
    spent = kEvaluationBudget;  // stays spent: whatever catches this cannot go on for long
    RaiseTooLarge();
  }
  spent = count;  // no evaluation in progress: each piece of work stands alone
}

}  // namespace krv::evaluation_budget_detail
