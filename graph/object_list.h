#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace krv {

// Moves `count` items starting at `from` so that they start at `to`, keeping their
// order; the other items close up around them. Indexes out of range change nothing.
template <class T>
void MoveListItems(std::vector<T>& list, int from, int to, int count) {
  const int n = static_cast<int>(list.size());
  if (count <= 0 || from == to || from < 0 || to < 0 || from + count > n || to + count > n) return;
  auto first = list.begin() + from;
  if (from > to) std::rotate(list.begin() + to, first, first + count);
  else std::rotate(first, first + count, list.begin() + to + count);
}

// An owning list of objects: removing an item frees it unless it is extracted.
template <class T>
class TQXObjectList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  T* operator[](int i) const { return items_[static_cast<size_t>(i)].get(); }
  T* Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  T* Insert(int index, std::unique_ptr<T> item) {
    items_.insert(items_.begin() + index, std::move(item));
    return items_[static_cast<size_t>(index)].get();
  }
  int IndexOf(const T* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
  }
  void Delete(int i) { items_.erase(items_.begin() + i); }
  // Frees the item when it is in the list.
  void Remove(const T* item) {
    const int i = IndexOf(item);
    if (i >= 0) Delete(i);
  }
  // Takes the item out of the list without freeing it.
  std::unique_ptr<T> Extract(const T* item) {
    const int i = IndexOf(item);
    if (i < 0) return nullptr;
    std::unique_ptr<T> out = std::move(items_[static_cast<size_t>(i)]);
    items_.erase(items_.begin() + i);
    return out;
  }
  void Move(int from, int to) { MoveListItems(items_, from, to, 1); }
  void Clear() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace krv
