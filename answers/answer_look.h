#pragma once

#include "platform/rtl/color.h"

namespace krv {

class TKRVProblem;
namespace ui {
struct Bevel;
}

// The colours answer controls take from their exercise, and the exercise's defaults
// for a control shown outside one.
rtl::Color FinishedColorOf(const TKRVProblem* problem);
rtl::Color HighlightColorOf(const TKRVProblem* problem);

// The frame of an answer box: a lowered one-pixel line inside a two-pixel border.
void SetAnswerBoxFrame(ui::Bevel& bevel);

}  // namespace krv
