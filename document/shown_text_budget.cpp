/*
 * Counts the characters a display shows against one limit, through a file-wide pointer to the
 * budget of the outermost open scope. Scopes opened inside it leave that pointer alone, so what is
 * charged there falls on the outer budget, and only the scope that set the pointer clears it.
 */
#include "document/shown_text_budget.h"

#include "document/problem.h"
#include "document/value_generation.h"

namespace krv {

namespace {

// The budget of the display under way, when there is one.
ShownTextBudgetScope::Budget* currentDisplay = nullptr;

const QString& ShownOverBudgetMessage() {
  static const QString message =
      QStringLiteral("Showing the values takes too much work (more than %1 characters)").arg(kShownCharacterBudget);
  return message;
}

}  // namespace

ShownTextBudgetScope::ShownTextBudgetScope(TKRVProblem* problem) : opened_(!currentDisplay) {
  if (!opened_) return;
  budget_.problem = problem;
  currentDisplay = &budget_;
}

ShownTextBudgetScope::~ShownTextBudgetScope() {
  if (opened_) currentDisplay = nullptr;
}

bool ShowingADisplay() { return currentDisplay != nullptr; }

void ChargeShownText(qsizetype characters) {
  if (!currentDisplay) return;
  if (characters <= currentDisplay->left) {
    currentDisplay->left -= characters;
    return;
  }
  // -1 and not 0, so that even a charge of 0 characters fails from here on.
  currentDisplay->left = -1;  // spent: a shorter value after it is refused too
  if (!currentDisplay->said && currentDisplay->problem) {
    currentDisplay->said = true;
    currentDisplay->problem->Log(ShownOverBudgetMessage());
  }
  throw TKRVOverBudgetException(ShownOverBudgetMessage());
}

}  // namespace krv
