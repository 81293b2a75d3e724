#pragma once

#include "document/stand_in_object.h"
#include "expr/expression_services.h"
#include "expr/variable.h"

namespace krv::bench {

// Registers what an exercise with variables needs, once per program.
inline void registerEngineOnce() {
  static const bool registered = [] {
    registerStandInObjects();
    registerExpressionServices();
    registerVariableObjects();
    return true;
  }();
  (void)registered;
}

}  // namespace krv::bench
