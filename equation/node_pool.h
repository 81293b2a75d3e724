#pragma once

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRV_NODE_POOL_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KRV_NODE_POOL_OFF 1
#endif

namespace krv {

// Memory for formula nodes. A formula is read, measured and dropped as a whole, and the
// next one asks for blocks of the same few sizes again: freed blocks are kept by size
// and handed out again before the heap is asked, up to a bound on what is kept. Each
// thread keeps its own blocks.
// False where every block goes straight back to the heap (under the address sanitizer,
// so that a use after free is still caught).
bool NodePoolKeepsBlocks();

namespace detail {
// The blocks of one size go on one list; the heap answers what the lists cannot.
void* AllocateFromHeap(std::size_t size);
void FreeToHeap(void* block, std::size_t size);

struct FreeNodeBlock {
  FreeNodeBlock* next;
};
constexpr std::size_t kNodeGranule = 16;
constexpr std::size_t kLargestPooledNode = 1024;
constexpr std::size_t kNodeSlots = kLargestPooledNode / kNodeGranule;
// Enough for the nodes of a few thousand formulas at once; beyond it blocks go back to
// the heap, so a huge formula does not leave its memory held for ever.
constexpr std::size_t kMaxKeptNodeBytes = std::size_t(1) << 20;

inline std::size_t NodeSlotOf(std::size_t size) { return size == 0 ? 0 : (size + kNodeGranule - 1) / kNodeGranule - 1; }
inline std::size_t NodeBlockSize(std::size_t slot) { return (slot + 1) * kNodeGranule; }

// Nothing to destroy: a block freed while a thread or the program ends still finds its
// list. Constant-initialised, so that the inline paths below reach it without a call.
struct NodePool {
  FreeNodeBlock* free[kNodeSlots];
  std::size_t kept;
};
extern thread_local constinit NodePool nodePool;
}  // namespace detail

// Every formula node and child table comes and goes here, thousands a formula: the
// common case (a kept block of the size, or room to keep one more) is inline.
inline void* AllocateNodeMemory(std::size_t size) {
#ifndef KRV_NODE_POOL_OFF
  const std::size_t slot = detail::NodeSlotOf(size);
  if (slot < detail::kNodeSlots) {
    detail::NodePool& pool = detail::nodePool;
    if (detail::FreeNodeBlock* block = pool.free[slot]) {
      pool.free[slot] = block->next;
      pool.kept -= detail::NodeBlockSize(slot);
      return block;
    }
  }
#endif
  return detail::AllocateFromHeap(size);
}

inline void FreeNodeMemory(void* block, std::size_t size) {
#ifndef KRV_NODE_POOL_OFF
  const std::size_t slot = detail::NodeSlotOf(size);
  detail::NodePool& pool = detail::nodePool;
  if (slot < detail::kNodeSlots && pool.kept + detail::NodeBlockSize(slot) <= detail::kMaxKeptNodeBytes) {
    auto* freed = static_cast<detail::FreeNodeBlock*>(block);
    freed->next = pool.free[slot];
    pool.free[slot] = freed;
    pool.kept += detail::NodeBlockSize(slot);
    return;
  }
#endif
  detail::FreeToHeap(block, size);
}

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
