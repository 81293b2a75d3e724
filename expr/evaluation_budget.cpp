#include "expr/evaluation_budget.h"

#include <algorithm>

#include "document/value_generation.h"
#include "platform/errors.h"

namespace krv::evaluation_budget_detail {

void RaiseTooLarge() { throw KrvError("Expression is too large to evaluate"); }

void Overspent(std::int64_t count) {
  if (depth > 0 || count > limit) {
    const bool generationLimited = limit < kEvaluationBudget;
    spent = limit;  // stays spent: whatever catches this cannot go on for long
    if (generationLimited) RaiseGenerationOverBudget();
    RaiseTooLarge();
  }
  spent = count;  // no evaluation in progress: each piece of work stands alone
}

void BeginOutermost() {
  limit = std::min(kEvaluationBudget, GenerationElementsLeft());
  spent = 0;
}

void EndOutermost() {
  SpendGenerationElements(spent);
  spent = 0;
  limit = kEvaluationBudget;
}

}  // namespace krv::evaluation_budget_detail
