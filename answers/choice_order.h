#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace krv {

// The display order of shuffled choices as student state stores it: model indexes
// in display order, comma-separated ("2,0,1").
QString OrderText(const std::vector<int>& order);
// A stored order read back: only a permutation of 0 .. count - 1 is taken; anything
// else (wrong length, repeats, indexes out of range, items that are no numbers)
// gives none, so that the caller shuffles anew.
std::optional<std::vector<int>> ParseOrder(const QString& text, int count);

}  // namespace krv
