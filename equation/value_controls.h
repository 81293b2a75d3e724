#pragma once

namespace krv {

// Fills the document's value-control services: variables show their values in exercise
// text as math-image labels, arrays as formula labels. Called by registerEquationObjects().
void registerValueControls();

}  // namespace krv
