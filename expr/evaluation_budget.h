#pragma once

#include <cstdint>
#include <vector>

namespace krv {

class Variant;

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

// The work left to the evaluation in progress (or to a single piece of work outside one).
inline std::int64_t ElementOperationsLeft() {
  using namespace evaluation_budget_detail;
  return spent < limit ? limit - spent : 0;
}

// Counts what `times` copies of `value` hold, as if each were made element by element:
// one for a value that is no list, a text's characters, a list one plus what its
// elements hold at any depth (a list that holds the same list many times holds it that
// many times over). The count stops once past what is left, so that it costs no more
// than the budget that it charges.
void ChargeValueSize(const Variant& value, std::int64_t times = 1);
// Counts what the lists among `items` hold, for a list made of them (their own places
// are counted apart, before the list is made).
void ChargeHeldLists(const std::vector<Variant>& items);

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
