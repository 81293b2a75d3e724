#pragma once

#include <memory>
#include <vector>

namespace krv {

// Puts the item at `index`, or at the end when the index is negative or past the end;
// returns it.
template <class T>
T& InsertAt(std::vector<std::unique_ptr<T>>& list, int index, std::unique_ptr<T> item) {
  T& added = *item;
  if (index < 0 || index >= static_cast<int>(list.size())) list.push_back(std::move(item));
  else list.insert(list.begin() + index, std::move(item));
  return added;
}

}  // namespace krv
