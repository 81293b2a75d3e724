#include "document/unread_objects.h"

#include <algorithm>
#include <unordered_map>

namespace krv {

void UnreadObjects::Keep(const xml::Element& element, const void* after) {
  xml::Element root = copies_.documentElement();
  if (root.isNull()) root = copies_.createDocumentElement(QStringLiteral("kept"));
  xml::Element holder = root.appendElement(QStringLiteral("object"));
  holder.appendImported(element);
  kept_.push_back({holder, after});
}

void UnreadObjects::Clear() {
  kept_.clear();
  copies_ = xml::Document();
}

bool UnreadObjects::Names(QStringView name) const {
  for (const Kept& kept : kept_) {
    if (kept.holder.firstChild().toElement().attribute(u"name").compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QStringList UnreadObjects::ElementNames() const {
  QStringList names;
  for (const Kept& kept : kept_) names << kept.holder.firstChild().name();
  return names;
}

void UnreadObjects::WriteInOrder(const std::vector<const void*>& order,
                                 const std::function<void(std::size_t)>& writeItem,
                                 const std::function<void(const xml::Element&)>& writeKept) const {
  std::unordered_multimap<const void*, const Kept*> following;
  for (const Kept& kept : kept_) following.emplace(kept.after, &kept);
  std::vector<bool> written(kept_.size(), false);
  const auto write = [&](const Kept& kept) {
    writeKept(kept.holder.firstChild().toElement());
    written[static_cast<std::size_t>(&kept - kept_.data())] = true;
  };
  const auto writeKeptAfter = [&](const void* item) {
    if (following.empty()) return;
    // The map gives equal keys in no set order: the kept ones go in the order they were read.
    std::vector<const Kept*> here;
    const auto [first, last] = following.equal_range(item);
    for (auto it = first; it != last; ++it) here.push_back(it->second);
    std::sort(here.begin(), here.end());
    for (const Kept* kept : here) write(*kept);
  };
  writeKeptAfter(nullptr);
  for (std::size_t i = 0; i < order.size(); ++i) {
    writeItem(i);
    writeKeptAfter(order[i]);
  }
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    if (!written[i]) write(kept_[i]);
  }
}

}  // namespace krv
