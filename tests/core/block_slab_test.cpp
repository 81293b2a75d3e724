#include "core/block_slab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace krv {
namespace {

constexpr std::size_t kBlock = 640;

std::uintptr_t address(void* block) { return reinterpret_cast<std::uintptr_t>(block); }

// Every block filled with a byte of its own, so that a block written over by the slab's
// bookkeeping, or handed out twice, shows.
struct Filled {
  void* block;
  unsigned char byte;
};

bool stillFilled(const Filled& filled) {
  const auto* bytes = static_cast<const unsigned char*>(filled.block);
  return std::all_of(bytes, bytes + kBlock, [&](unsigned char b) { return b == filled.byte; });
}

TEST(BlockSlab, BlocksMadeInTurnAreNeighboursAndAligned) {
  BlockSlab slab(kBlock, 64);
  std::vector<void*> blocks;
  for (int i = 0; i < 20; ++i) blocks.push_back(slab.Allocate());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(address(blocks[i]) % 64, 0u);
    if (i > 0) {
      EXPECT_EQ(address(blocks[i]) - address(blocks[i - 1]), kBlock) << i;
    }
  }
  EXPECT_EQ(slab.LiveBlocks(), 20u);
  for (void* block : blocks) slab.Free(block);
  EXPECT_EQ(slab.LiveBlocks(), 0u);
}

// Chunks are aligned alike: each starts its blocks a line further on, so that the same
// field of objects in different chunks falls in different sets of a cache.
TEST(BlockSlab, ChunksStartTheirBlocksOnDifferentLines) {
  BlockSlab slab(kBlock, 64);
  std::vector<void*> blocks{slab.Allocate()};
  std::set<std::uintptr_t> firstLines{address(blocks[0]) % BlockSlab::kChunkBytes};
  for (int i = 1; i < 1000; ++i) {  // about ten chunks
    blocks.push_back(slab.Allocate());
    if (address(blocks[i]) - address(blocks[i - 1]) != kBlock) {
      EXPECT_TRUE(firstLines.insert(address(blocks[i]) % BlockSlab::kChunkBytes).second) << i;
    }
  }
  EXPECT_EQ(firstLines.size(), kBlock / 64);
  for (void* block : blocks) slab.Free(block);
}

// Blocks over several chunks freed in one order, then as many made again: the live ones
// keep their contents, no block is handed out twice, and freed blocks are used again
// before new memory is taken.
TEST(BlockSlab, FreedInAnyOrderKeepsTheLiveBlocksAndReusesTheFreed) {
  enum class Order { Forward, Backward, EveryOther, Shuffled, AllThenAgain };
  for (Order order : {Order::Forward, Order::Backward, Order::EveryOther, Order::Shuffled, Order::AllThenAgain}) {
    SCOPED_TRACE(static_cast<int>(order));
    BlockSlab slab(kBlock, 64);
    std::vector<Filled> live;
    for (int i = 0; i < 350; ++i) {  // more than three chunks
      live.push_back({slab.Allocate(), static_cast<unsigned char>(i)});
      std::memset(live.back().block, live.back().byte, kBlock);
    }
    std::vector<std::size_t> freed;
    for (std::size_t i = 0; i < live.size(); ++i) {
      if (order != Order::EveryOther || i % 2 == 0) freed.push_back(i);
    }
    if (order == Order::Backward) std::reverse(freed.begin(), freed.end());
    if (order == Order::Shuffled) std::shuffle(freed.begin(), freed.end(), std::mt19937(7));
    if (order == Order::Forward || order == Order::Backward || order == Order::Shuffled) {
      freed.resize(freed.size() * 2 / 3);
    }
    std::set<std::uintptr_t> freedAddresses;
    for (std::size_t i : freed) {
      freedAddresses.insert(address(live[i].block));
      slab.Free(live[i].block);
      live[i].block = nullptr;
    }
    std::erase_if(live, [](const Filled& filled) { return filled.block == nullptr; });
    EXPECT_EQ(slab.LiveBlocks(), live.size());
    for (const Filled& filled : live) EXPECT_TRUE(stillFilled(filled));

    std::set<std::uintptr_t> handedOut;
    for (const Filled& filled : live) handedOut.insert(address(filled.block));
    std::size_t reused = 0;
    for (std::size_t i = 0; i < freed.size(); ++i) {
      void* block = slab.Allocate();
      EXPECT_TRUE(handedOut.insert(address(block)).second) << "handed out twice";
      reused += freedAddresses.count(address(block));
      live.push_back({block, static_cast<unsigned char>(0xA0 + i % 16)});
      std::memset(block, live.back().byte, kBlock);
    }
    // Chunks emptied whole go back to the heap (one kept), so their blocks may come back
    // at other addresses; a chunk still in use gives back every block freed in it.
    if (order == Order::EveryOther) {
      EXPECT_EQ(reused, freed.size());
    } else {
      EXPECT_GT(reused, 0u);
    }
    for (const Filled& filled : live) EXPECT_TRUE(stillFilled(filled));
    if (order == Order::AllThenAgain) {
      for (const Filled& filled : live) slab.Free(filled.block);
      live.clear();
      EXPECT_EQ(slab.LiveBlocks(), 0u);
    }
    for (const Filled& filled : live) slab.Free(filled.block);
    EXPECT_EQ(slab.LiveBlocks(), 0u);
  }
}

#if defined(__SANITIZE_ADDRESS__)
TEST(BlockSlabDeathTest, ReadingAFreedBlockIsReported) {
  BlockSlab slab(kBlock, 64);
  void* kept = slab.Allocate();
  auto* freed = static_cast<volatile unsigned char*>(slab.Allocate());
  freed[100] = 1;
  slab.Free(const_cast<unsigned char*>(freed));
  EXPECT_DEATH((void)freed[100], "use-after-poison");
  slab.Free(kept);
}
#endif

}  // namespace
}  // namespace krv
