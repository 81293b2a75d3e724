#pragma once

namespace krv {

// Registers the player's object kinds (popup step, detour link) with the object
// manager, in place of their stand-ins.
void registerPlayerObjects();

}  // namespace krv
