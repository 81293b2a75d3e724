#pragma once

namespace krv {

// Lends the document the expression engine's two services (document/borrowed_services.h):
// re-parsing an object's text for display and normalising a text through an expression
// holder. Called once at start-up.
void registerExpressionServices();

}  // namespace krv
