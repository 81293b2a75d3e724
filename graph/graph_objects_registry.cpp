/*
 * Makes the drawing grapher available to the object factory under its kind, and registers the plot
 * references with it.
 */
#include "graph/graph_objects_registry.h"

#include <memory>

#include "document/object_kinds.h"
#include "graph/sd_grapher.h"
#include "graph/sd_grapher_references.h"

namespace krv {

void registerGraphObjects() {
  RegisterObjectFactory(ObjectKind::SDGrapher, [] { return std::make_unique<TKRVSDGrapher>(); });
  registerGraphPlotReferences();
}

}  // namespace krv
