/*
 * Answers the rich text's descent query, turning an exception into no value.
 */
#include "equation/krv_formula_editor.h"

namespace krv {

std::optional<int> TKRVEqEditor::hostedDescent() const {
  try {
    return Descent();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace krv
