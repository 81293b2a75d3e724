#include "document/unread_objects.h"

#include <algorithm>
#include <unordered_map>

namespace krv {

void UnreadObjects::Keep(const xml::Element& element, const TKRVNamedObject* after) {
  xml::Element root = copies_.documentElement();
  if (root.isNull()) root = copies_.createDocumentElement(QStringLiteral("kept"));
  xml::Element holder = root.appendElement(QStringLiteral("object"));
  holder.appendImported(element);
  kept_.push_back({holder, after});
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

void UnreadObjects::WriteAmong(xml::Element parent, const std::vector<TKRVNamedObject*>& objects,
                               const std::function<void(TKRVNamedObject&)>& writeObject) const {
  std::unordered_multimap<const TKRVNamedObject*, const Kept*> following;
  for (const Kept& kept : kept_) following.emplace(kept.after, &kept);
  std::vector<bool> written(kept_.size(), false);
  const auto writeKeptAfter = [&](const TKRVNamedObject* object) {
    // The map gives equal keys in no set order: the kept ones go in the order they were read.
    std::vector<const Kept*> here;
    const auto [first, last] = following.equal_range(object);
    for (auto it = first; it != last; ++it) here.push_back(it->second);
    std::sort(here.begin(), here.end());
    for (const Kept* kept : here) {
      parent.appendImportedChildren(kept->holder);
      written[static_cast<std::size_t>(kept - kept_.data())] = true;
    }
  };
  writeKeptAfter(nullptr);
  for (TKRVNamedObject* object : objects) {
    writeObject(*object);
    writeKeptAfter(object);
  }
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    if (!written[i]) parent.appendImportedChildren(kept_[i].holder);
  }
}

}  // namespace krv
