#include "answers/choice_order.h"

#include <QStringList>

namespace krv {

QString OrderText(const std::vector<int>& order) {
  QStringList items;
  for (int index : order) items << QString::number(index);
  return items.join(u',');
}

std::optional<std::vector<int>> ParseOrder(const QString& text, int count) {
  const QStringList items = text.split(u',');
  if (count <= 0 || items.size() != count) return std::nullopt;
  std::vector<int> order;
  std::vector<bool> seen(static_cast<std::size_t>(count), false);
  for (const QString& item : items) {
    bool ok = false;
    const int index = item.trimmed().toInt(&ok);
    if (!ok || index < 0 || index >= count || seen[static_cast<std::size_t>(index)]) return std::nullopt;
    seen[static_cast<std::size_t>(index)] = true;
    order.push_back(index);
  }
  return order;
}

}  // namespace krv
