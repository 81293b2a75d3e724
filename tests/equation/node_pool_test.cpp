#include "equation/node_pool.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace krv {
namespace {

// Each case runs on a thread of its own, whose pool starts empty.
template <typename Body>
void OnFreshThread(Body body) {
  std::thread thread(body);
  thread.join();
}

TEST(NodePool, HandsAFreedBlockOutAgainForTheSameSizeOnly) {
  if (!NodePoolKeepsBlocks()) GTEST_SKIP() << "blocks go straight to the heap here";
  struct Case {
    std::size_t freed;
    std::size_t asked;
    bool sameBlock;
  } cases[] = {{24, 17, true}, {24, 32, true}, {200, 200, true}, {1024, 1024, true}, {100, 120, false}, {16, 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.freed << " then " << c.asked);
    OnFreshThread([&c] {
      void* block = AllocateNodeMemory(c.freed);
      FreeNodeMemory(block, c.freed);
      void* again = AllocateNodeMemory(c.asked);
      EXPECT_EQ(again == block, c.sameBlock);
      FreeNodeMemory(again, c.asked);
    });
  }
}

// What is kept is bounded: past a megabyte, freed blocks go back to the heap.
TEST(NodePool, KeepsAtMostAMegabyte) {
  if (!NodePoolKeepsBlocks()) GTEST_SKIP() << "blocks go straight to the heap here";
  OnFreshThread([] {
    constexpr std::size_t kSize = 1024;
    constexpr std::size_t kKept = (std::size_t(1) << 20) / kSize;
    std::vector<void*> blocks;
    for (std::size_t k = 0; k < kKept + 100; ++k) blocks.push_back(AllocateNodeMemory(kSize));
    for (void* block : blocks) FreeNodeMemory(block, kSize);
    const std::set<void*> kept(blocks.begin(), blocks.begin() + kKept);
    std::vector<void*> again;
    for (std::size_t k = 0; k < kKept; ++k) again.push_back(AllocateNodeMemory(kSize));
    EXPECT_EQ(std::set<void*>(again.begin(), again.end()), kept);
    for (void* block : again) FreeNodeMemory(block, kSize);
  });
}

// A container on the pool's allocator takes its storage from the same blocks as the nodes.
TEST(NodePool, AContainersStorageComesFromThePool) {
  if (!NodePoolKeepsBlocks()) GTEST_SKIP() << "blocks go straight to the heap here";
  OnFreshThread([] {
    const void* storage = nullptr;
    {
      std::vector<void*, NodePoolAllocator<void*>> table;
      table.reserve(8);
      storage = table.data();
    }
    void* again = AllocateNodeMemory(8 * sizeof(void*));
    EXPECT_EQ(again, storage);
    FreeNodeMemory(again, 8 * sizeof(void*));
  });
}

}  // namespace
}  // namespace krv
