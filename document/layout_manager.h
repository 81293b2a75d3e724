#pragma once

#include "document/verbatim_part.h"

namespace krv {

// Stand-in for the part that holds the layout type and frames (the "layout"
// element): keeps the element as read and writes it back unchanged.
class TKRVLayoutManager : public TKRVVerbatimPart {
 public:
  using TKRVVerbatimPart::TKRVVerbatimPart;
};

}  // namespace krv
