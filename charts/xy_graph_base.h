#pragma once

#include "document/named_object.h"
#include "platform/rtl/color.h"

namespace krv {

// What the XY graph and the number line share: the colour every part of the graph is
// drawn in passes through DisplayColor.
class TKRVXYGraphBase : public TKRVNamedObject {
 public:
  using TKRVNamedObject::TKRVNamedObject;

  virtual rtl::Color DisplayColor(rtl::Color color) const { return color; }
};

}  // namespace krv
