#pragma once

#include <vector>

namespace krv {

class TQXGraphPart;

// Frees the parts given. Freeing one part may free others (the parts it owns, a drawn
// object's label), so each is held weakly and one already gone is passed over.
void FreeParts(const std::vector<TQXGraphPart*>& parts);

}  // namespace krv
