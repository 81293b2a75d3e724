#include "equation/krv_formula_label.h"

namespace krv {

std::optional<int> TKRVEqLabel::hostedDescent() const {
  try {
    return Descent();
  } catch (...) {
    return std::nullopt;
  }
}

void TKRVEqLabel::SizeToContent() {
  SetAutoSize(true);
  resize(ContentSize());
}

}  // namespace krv
