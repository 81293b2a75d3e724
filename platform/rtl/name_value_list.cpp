/*
 * Keeps entries in order in a vector, beside a hash from case-folded name to position that serves
 * the lookups by name. Inserting or removing at a position only marks the hash stale, and the next
 * lookup rebuilds it.
 */
#include "platform/rtl/name_value_list.h"

namespace krv::rtl {

void NameValueList::rebuildIndex() const {
  index_.clear();
  index_.reserve(static_cast<qsizetype>(entries_.size()));
  // Runs backwards so that the lowest index is written last and wins: with "A" at 0 and "a" at 2,
  // the hash holds 0.
  for (size_t i = entries_.size(); i-- > 0;) index_.insert(entries_[i].name.toCaseFolded(), static_cast<int>(i));
  indexValid_ = true;
}

int NameValueList::indexOfName(const QString& name) const {
  if (!indexValid_) rebuildIndex();
  return index_.value(name.toCaseFolded(), -1);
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
    // The lookup above has made the hash valid, so adding one pair keeps it valid without a
    // rebuild.
    index_.insert(name.toCaseFolded(), count() - 1);
  } else {
    // The new spelling folds to the same key, so the hash still holds.
    entries_[static_cast<size_t>(index)] = {name, value};
  }
}

void NameValueList::insert(int index, const QString& name, const QString& value) {
  const int at = index < 0 ? 0 : (index > count() ? count() : index);
  entries_.insert(entries_.begin() + at, {name, value});
  indexValid_ = false;
}

void NameValueList::remove(int index) {
  if (index < 0 || index >= count()) return;
  entries_.erase(entries_.begin() + index);
  indexValid_ = false;
}

void NameValueList::clear() {
  entries_.clear();
  index_.clear();
  indexValid_ = true;
}

}  // namespace krv::rtl
