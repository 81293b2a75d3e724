#pragma once

// The content a document writes only as it writes its elements, for the xml layer's own
// units.

#include <unordered_map>

#include "platform/xml/node.h"

namespace krv::xml::detail {

struct DeferredContent {
  std::unordered_map<const _xmlNode*, Element::ContentWriter> writers;
};

}  // namespace krv::xml::detail
