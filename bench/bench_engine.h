#pragma once

#include "host/library_startup.h"

namespace krv::bench {

// Registers every subsystem (the programs' one list), once per program.
inline void registerEngineOnce() { registerSubsystems(); }

}  // namespace krv::bench
