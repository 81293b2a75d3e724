#pragma once

namespace krv {

// Lends the document the expression engine's services (document/borrowed_services.h):
// re-parsing an object's text for display, normalising a text through an expression
// holder and filling each new document's model manager. Called once at start-up.
void registerExpressionServices();

}  // namespace krv
