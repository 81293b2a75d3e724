#include "expr/evaluation_budget.h"

#include <algorithm>

#include "core/variant.h"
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

namespace krv {

namespace {

// What `value` holds, counted up to a little past `cap`.
std::int64_t ValueSize(const Variant& value, std::int64_t cap) {
  if (value.isString()) return std::max<std::int64_t>(1, value.asString().size());
  if (!value.isArray()) return 1;
  std::int64_t size = 1;
  for (const Variant& item : value.asArray()) {
    if (size > cap) break;
    size += ValueSize(item, cap - size);
  }
  return size;
}

}  // namespace

void ChargeValueSize(const Variant& value, std::int64_t times) {
  if (times <= 0) return;
  const std::int64_t cap = ElementOperationsLeft() / times + 1;
  ChargeElementOperations(std::min(ValueSize(value, cap), cap) * times);
}

void ChargeHeldLists(const std::vector<Variant>& items) {
  for (const Variant& item : items)
    if (item.isArray()) ChargeValueSize(item);
}

}  // namespace krv
