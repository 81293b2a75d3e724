#include "document/object_manager.h"

#include "platform/rtl/string_list.h"

namespace krv {

QStringList TKRVObjectManager::ObjectKinds() const {
  QStringList kinds;
  for (const xml::Element& element : KeptElements()) {
    const QString kind = element.name();
    if (!kinds.contains(kind, Qt::CaseInsensitive)) kinds << kind;
  }
  rtl::SortCaseInsensitive(kinds);
  return kinds;
}

}  // namespace krv
