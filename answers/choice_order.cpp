/*
 * Turns a display order of choice indexes into comma-separated text and back, and draws new random
 * orders.
 */
#include "answers/choice_order.h"

#include <QStringList>

#include "core/random.h"
#include "platform/rtl/convert.h"

namespace krv {

QString OrderText(const std::vector<int>& order) {
  QStringList items;
  items.reserve(static_cast<qsizetype>(order.size()));
  for (int index : order) items << QString::number(index);
  return items.join(u',');
}

std::optional<std::vector<int>> ParseOrder(const QString& text, int count) {
  const QStringList items = text.split(u',');
  if (count <= 0 || items.size() != count) return std::nullopt;
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(count));
  std::vector<bool> seen(static_cast<std::size_t>(count), false);
  for (const QString& item : items) {
    const std::optional<int> index = rtl::TryStrToInt(item.trimmed());
    // Since the item count already equals count, range and repeat checks are enough to prove a
    // permutation: "0,0,1" with count 3 stops at the second 0.
    if (!index || *index < 0 || *index >= count || seen[static_cast<std::size_t>(*index)]) return std::nullopt;
    seen[static_cast<std::size_t>(*index)] = true;
    order.push_back(*index);
  }
  return order;
}

std::vector<int> ShuffledOrder(int count) {
  std::vector<int> pool;
  for (int i = 0; i < count; ++i) pool.push_back(i);
  std::vector<int> order;
  order.reserve(pool.size());
  while (!pool.empty()) {
    // The draw covers positions 0 to size - 1 of what is left: from 0,1,2 a draw of 2 leaves 0,1.
    // The value is copied before erase, which invalidates the iterator.
    const auto drawn = pool.begin() + RandomInt(static_cast<int>(pool.size()));
    order.push_back(*drawn);
    pool.erase(drawn);
  }
  return order;
}

}  // namespace krv
