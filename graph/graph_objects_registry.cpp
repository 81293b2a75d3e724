#include "graph/graph_objects_registry.h"

#include <memory>

#include "document/object_kinds.h"
#include "graph/sd_grapher.h"

namespace krv {

void registerGraphObjects() {
  RegisterObjectFactory(ObjectKind::SDGrapher, [] { return std::make_unique<TKRVSDGrapher>(); });
}

}  // namespace krv
