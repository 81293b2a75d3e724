#pragma once

namespace krv {

// Registers the "formula" and "mathimage" kinds, the rich-text items of formulas and
// hosted controls, and the controls that show variables and arrays in exercise text;
// start-up calls it after the variables.
void registerEquationObjects();

}  // namespace krv
