#pragma once

#include <cstdint>

namespace krv {

// One evaluation (the outermost, with everything evaluated inside it: references,
// variables drawn on first read, models) may do a bounded amount of work on list
// elements: every element an operator, function or model produces, reads or compares
// counts one. Past the budget the evaluation fails with "Expression is too large to
// evaluate", so that no expression keeps the program busy for more than about a second.
// An evaluation within a generation of values may spend no more than the generation
// has left of its own budget (GenerationElementsLeft).
inline constexpr std::int64_t kEvaluationBudget = 10'000'000;

namespace evaluation_budget_detail {
inline std::int64_t spent = 0;
inline std::int64_t limit = kEvaluationBudget;
inline int depth = 0;
[[noreturn]] void RaiseTooLarge();
void Overspent(std::int64_t count);
void BeginOutermost();
void EndOutermost();
}  // namespace evaluation_budget_detail

// Counts `count` element operations against the evaluation in progress. Outside any
// evaluation scope only a single charge past the budget fails.
inline void ChargeElementOperations(std::int64_t count) {
  using namespace evaluation_budget_detail;
  spent += count;
  if (spent > limit) Overspent(count);
}

// Marks one evaluation; the outermost scope starts with the whole budget.
class EvaluationBudgetScope {
 public:
  EvaluationBudgetScope() {
    if (evaluation_budget_detail::depth == 0) evaluation_budget_detail::BeginOutermost();
    ++evaluation_budget_detail::depth;
  }
  ~EvaluationBudgetScope() {
    if (--evaluation_budget_detail::depth == 0) evaluation_budget_detail::EndOutermost();
  }
  EvaluationBudgetScope(const EvaluationBudgetScope&) = delete;
  EvaluationBudgetScope& operator=(const EvaluationBudgetScope&) = delete;
};

}  // namespace krv
