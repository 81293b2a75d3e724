#pragma once

namespace krv {

// Registers the drawing grapher over its stand-in.
void registerGraphObjects();

}  // namespace krv
