#include "builder/builder_services.h"

#include "document/authoring_surface.h"

namespace krv {

void registerBuilderServices() {
  // One RegisterObjectDialog line per property dialog of the builder, as each lands.
}

}  // namespace krv
