#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace krv {

// Display orders of the answer kinds that show their choices shuffled: a list of
// model indexes, saved with the student's state as comma-separated decimal text.

// The order as "2,0,1"; empty for an empty order.
QString OrderText(const std::vector<int>& order);
// The order a saved "order" text holds, when it is a permutation of 0 .. count - 1
// (each item a decimal integer, each index once); none for anything else.
std::optional<std::vector<int>> ParseOrder(const QString& text, int count);
// A uniformly shuffled order of 0 .. count - 1 from the engine's random generator:
// each position draws one of the indexes still in the pool.
std::vector<int> ShuffledOrder(int count);

}  // namespace krv
