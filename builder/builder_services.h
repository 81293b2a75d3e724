#pragma once

namespace krv {

// Fills the editing surface's table of object dialogs (document/authoring_surface.h)
// with the builder's own property dialogs. Runs once at start-up.
void registerBuilderServices();

}  // namespace krv
