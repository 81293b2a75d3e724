#pragma once

#include <memory>
#include <vector>

#include "document/unread_objects.h"
#include "graph/edit_object.h"
#include "platform/xml/node.h"

namespace krv {

// Appends an edit object for every "object" child of `holder` of a known type. One of a
// type no kind knows is kept in `unread` (when given) after the object it followed, so
// that a save writes it back as it was, and is said to the reading.
void ReadEditObjects(const xml::Element& holder, EditObjectContext* context,
                     std::vector<std::unique_ptr<TKRVXYGraphEditObject>>& list, UnreadObjects* unread);

// Appends an "object" child to `holder` for each object, and each kept one where it stood.
void WriteEditObjects(xml::Element& holder, const std::vector<std::unique_ptr<TKRVXYGraphEditObject>>& list,
                      const UnreadObjects& unread);

}  // namespace krv
