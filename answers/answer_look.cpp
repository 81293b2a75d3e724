/*
 * Supplies the finished and highlight colours and the box frame of answer controls; a null problem
 * selects the fixed colours, so callers need not test for one.
 */
#include "answers/answer_look.h"

#include "document/problem.h"
#include "platform/ui/bevel.h"

namespace krv {

rtl::Color FinishedColorOf(const TKRVProblem* problem) {
  return problem ? problem->FinishedColor() : rtl::RGB(217, 226, 241);
}

rtl::Color HighlightColorOf(const TKRVProblem* problem) {
  return problem ? problem->HighlightColor() : rtl::RGB(51, 102, 204);
}

void SetAnswerBoxFrame(ui::Bevel& bevel) {
  bevel.inner = ui::BevelStyle::None;
  bevel.outer = ui::BevelStyle::Lowered;
  bevel.outerWidth = 1;
  bevel.borderWidth = 2;
}

}  // namespace krv
