/*
 * Keeps whole copies of XML elements and puts them back among the items being written. Keep stores
 * the address of the item an element followed, and WriteInOrder uses it only as a key, without
 * reading through it. Elements kept with a null address come before the first item.
 */
#include "document/unread_objects.h"

#include <algorithm>
#include <unordered_map>

namespace krv {

void UnreadObjects::Keep(const xml::Element& element, const void* after) {
  Kept kept{{}, element.name(), {}, after};
  // Not a reading: the element is kept whole.
  for (const auto& [node, attribute] : element.attributeNodes())
    if (attribute.name == u"name") kept.name = attribute.value;
  kept.text.Append(element);
  kept_.push_back(std::move(kept));
}

void UnreadObjects::Clear() { kept_.clear(); }

bool UnreadObjects::Names(QStringView name) const {
  for (const Kept& kept : kept_) {
    if (kept.name.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QStringList UnreadObjects::ElementNames() const {
  QStringList names;
  for (const Kept& kept : kept_) names << kept.element;
  return names;
}

void UnreadObjects::WriteInOrder(const std::vector<const void*>& order,
                                 const std::function<void(std::size_t)>& writeItem,
                                 const std::function<void(const xml::Node&)>& writeKept) const {
  std::unordered_multimap<const void*, const Kept*> following;
  for (const Kept& kept : kept_) following.emplace(kept.after, &kept);
  std::vector<bool> written(kept_.size(), false);
  const auto write = [&](const Kept& kept) {
    xml::Document scratch;
    writeKept(kept.text.NodeIn(scratch));
    // The position is worked out from the address inside kept_, so the callbacks must not call
    // Keep or Clear.
    written[static_cast<std::size_t>(&kept - kept_.data())] = true;
  };
  const auto writeKeptAfter = [&](const void* item) {
    if (following.empty()) return;
    // The map gives equal keys in no set order: the kept ones go in the order they were read.
    std::vector<const Kept*> here;
    const auto [first, last] = following.equal_range(item);
    for (auto it = first; it != last; ++it) here.push_back(it->second);
    // The pointers lead into one vector, so address order is the order of reading.
    std::sort(here.begin(), here.end());
    for (const Kept* kept : here) write(*kept);
  };
  writeKeptAfter(nullptr);
  for (std::size_t i = 0; i < order.size(); ++i) {
    writeItem(i);
    writeKeptAfter(order[i]);
  }
  // What remains followed an item that is not in the given order; it is written last instead of
  // being lost.
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    if (!written[i]) write(kept_[i]);
  }
}

}  // namespace krv
