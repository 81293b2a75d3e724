#pragma once

#include "document/verbatim_part.h"

namespace krv {

// Stand-in for the part that holds the display actions (the "controller"
// element): keeps the element as read and writes it back unchanged.
class TKRVController : public TKRVVerbatimPart {
 public:
  using TKRVVerbatimPart::TKRVVerbatimPart;
};

}  // namespace krv
