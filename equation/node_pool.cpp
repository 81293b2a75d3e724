#include "equation/node_pool.h"

#include <array>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRV_NODE_POOL_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KRV_NODE_POOL_OFF 1
#endif

namespace krv {

#ifdef KRV_NODE_POOL_OFF
bool NodePoolKeepsBlocks() { return false; }
void* AllocateNodeMemory(std::size_t size) { return ::operator new(size); }
void FreeNodeMemory(void* block, std::size_t /*size*/) { ::operator delete(block); }
#else
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargestPooled = 1024;
constexpr std::size_t kSlots = kLargestPooled / kGranule;
// Enough for the nodes of a few thousand formulas at once; beyond it blocks go back to
// the heap, so a huge formula does not leave its memory held for ever.
constexpr std::size_t kMaxKeptBytes = std::size_t(1) << 20;

struct FreeBlock {
  FreeBlock* next;
};

std::size_t SlotOf(std::size_t size) { return size == 0 ? 0 : (size + kGranule - 1) / kGranule - 1; }
std::size_t BlockSize(std::size_t slot) { return (slot + 1) * kGranule; }

// Nothing to destroy: a block freed while a thread or the program ends still finds
// its list.
struct NodePool {
  std::array<FreeBlock*, kSlots> free;
  std::size_t kept;
};
thread_local NodePool pool{};

}  // namespace

bool NodePoolKeepsBlocks() { return true; }

void* AllocateNodeMemory(std::size_t size) {
  const std::size_t slot = SlotOf(size);
  if (slot >= kSlots) return ::operator new(size);
  if (FreeBlock* block = pool.free[slot]) {
    pool.free[slot] = block->next;
    pool.kept -= BlockSize(slot);
    return block;
  }
  return ::operator new(BlockSize(slot));
}

void FreeNodeMemory(void* block, std::size_t size) {
  const std::size_t slot = SlotOf(size);
  if (slot >= kSlots || pool.kept + BlockSize(slot) > kMaxKeptBytes) {
    ::operator delete(block);
    return;
  }
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = pool.free[slot];
  pool.free[slot] = freed;
  pool.kept += BlockSize(slot);
}
#endif

}  // namespace krv
