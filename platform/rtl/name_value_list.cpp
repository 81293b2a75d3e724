#include "platform/rtl/name_value_list.h"

namespace krv::rtl {

int NameValueList::indexOfName(const QString& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

QString NameValueList::value(const QString& name) const {
  const int index = indexOfName(name);
  return index < 0 ? QString() : entries_[static_cast<size_t>(index)].value;
}

void NameValueList::setValue(const QString& name, const QString& value) {
  const int index = indexOfName(name);
  if (value.isEmpty()) {
    if (index >= 0) remove(index);
    return;
  }
  if (index < 0) {
    entries_.push_back({name, value});
  } else {
    entries_[static_cast<size_t>(index)] = {name, value};
  }
}

void NameValueList::insert(int index, const QString& name, const QString& value) {
  const int at = index < 0 ? 0 : (index > count() ? count() : index);
  entries_.insert(entries_.begin() + at, {name, value});
}

void NameValueList::remove(int index) {
  if (index >= 0 && index < count()) entries_.erase(entries_.begin() + index);
}

}  // namespace krv::rtl
