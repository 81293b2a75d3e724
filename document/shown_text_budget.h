#pragma once

#include <QtGlobal>

namespace krv {

class TKRVProblem;

// What one display may show (a step's page with its header, a popup's page, the correct
// answers shown at the end of a question): the characters of every value its controls,
// choices, fill-in lists, cells and labels show, together, counted as each is made. Past
// it every further value fails with "Showing the values takes too much work (more than
// ... characters)", which the document's log gets once for the display.
inline constexpr qsizetype kShownCharacterBudget = 5'000'000;

class ShownTextBudgetScope {
 public:
  // Opens a display's budget unless one is open: the pages of one display share it.
  // The problem's log is told when it is spent (none: no log).
  explicit ShownTextBudgetScope(TKRVProblem* problem);
  ~ShownTextBudgetScope();
  ShownTextBudgetScope(const ShownTextBudgetScope&) = delete;
  ShownTextBudgetScope& operator=(const ShownTextBudgetScope&) = delete;

  struct Budget {
    TKRVProblem* problem = nullptr;
    qsizetype left = kShownCharacterBudget;
    bool said = false;
  };

 private:
  Budget budget_;
  bool opened_;
};

// Charges `characters` shown to the display under way (outside one: nothing); raises
// TKRVOverBudgetException once its budget is spent.
void ChargeShownText(qsizetype characters);
// Whether a display is under way: what its texts copy is counted by its own budget.
bool ShowingADisplay();

}  // namespace krv
