#include "equation/node_pool.h"

#include <new>

namespace krv {

#ifdef KRV_NODE_POOL_OFF
bool NodePoolKeepsBlocks() { return false; }

namespace detail {
void* AllocateFromHeap(std::size_t size) { return ::operator new(size); }
void FreeToHeap(void* block, std::size_t /*size*/) { ::operator delete(block); }
}  // namespace detail
#else
bool NodePoolKeepsBlocks() { return true; }

namespace detail {
thread_local constinit NodePool nodePool{};

// A block of a pooled size is taken whole, so that it fits any request of its slot
// when it is handed out again.
void* AllocateFromHeap(std::size_t size) {
  const std::size_t slot = NodeSlotOf(size);
  return ::operator new(slot < kNodeSlots ? NodeBlockSize(slot) : size);
}

void FreeToHeap(void* block, std::size_t /*size*/) { ::operator delete(block); }
}  // namespace detail
#endif

}  // namespace krv
