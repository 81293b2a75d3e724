#pragma once

namespace krv {

// Registers the "formula" and "mathimage" kinds and the rich-text items of formulas
// and hosted controls with the document; start-up calls it after the variables.
void registerEquationObjects();

}  // namespace krv
