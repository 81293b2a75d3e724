#pragma once

#include <cstddef>

namespace krv {

// Memory for formula nodes. A formula is read, measured and dropped as a whole, and the
// next one asks for blocks of the same few sizes again: freed blocks are kept by size
// and handed out again before the heap is asked, up to a bound on what is kept. Each
// thread keeps its own blocks.
void* AllocateNodeMemory(std::size_t size);
void FreeNodeMemory(void* block, std::size_t size);
// False where every block goes straight back to the heap (under the address sanitizer,
// so that a use after free is still caught).
bool NodePoolKeepsBlocks();

// Takes a container's storage from the same memory: the child tables of formula nodes
// come and go with the nodes.
template <typename T>
struct NodePoolAllocator {
  using value_type = T;
  NodePoolAllocator() = default;
  template <typename U>
  NodePoolAllocator(const NodePoolAllocator<U>& /*other*/) {}
  T* allocate(std::size_t count) { return static_cast<T*>(AllocateNodeMemory(count * sizeof(T))); }
  void deallocate(T* block, std::size_t count) { FreeNodeMemory(block, count * sizeof(T)); }
  friend bool operator==(const NodePoolAllocator&, const NodePoolAllocator&) { return true; }
};

}  // namespace krv
