#pragma once

#include "document/verbatim_part.h"

namespace krv {

// Stand-in for the part that holds the exercise windows and their steps (the
// "windows" element): keeps the element as read and writes it back unchanged.
class TKRVWindowManager : public TKRVVerbatimPart {
 public:
  using TKRVVerbatimPart::TKRVVerbatimPart;
  // Orders each window's steps by the display actions; kept text has no order to mend.
  void SortSteps() {}
};

}  // namespace krv
