/*
 * Hands out equal blocks from aligned chunks, with one mutex covering the list of chunks with
 * room, the spare and the live count. Allocate takes the front chunk of that list, or else the
 * spare, or else a new chunk. A chunk leaves the list when its last block goes out, and is then
 * reachable only through its blocks' addresses until Free links it again.
 */
#include "core/block_slab.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace krv {

// Sits at the start of its chunk, which is aligned on its size: a block finds its chunk
// by masking its address.
struct BlockSlab::Chunk {
  Chunk* previous = nullptr;
  Chunk* next = nullptr;
  // True while the chunk is in the withRoom_ list; false for a full chunk and for the spare.
  bool withRoom = false;
  // Freed blocks, each holding the next one's address in its first bytes.
  void* freed = nullptr;
  // Blocks handed out and not freed; blocks never handed out follow the first `touched`.
  std::size_t used = 0;
  std::size_t touched = 0;
  // Where the first block starts, from the chunk's start.
  std::size_t firstBlock = 0;
};

namespace {

constexpr std::size_t kCacheLineBytes = 64;

std::size_t roundUp(std::size_t bytes, std::size_t alignment) { return (bytes + alignment - 1) / alignment * alignment; }

void poison(void* at, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(at, bytes); }
void unpoison(void* at, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(at, bytes); }

}  // namespace

// Each initialiser reads members declared before it, so the declaration order matters. A block is
// at least a pointer wide, to hold the freed link. With 200 bytes aligned on 16 and a 64-byte
// header: blocks of 208, 3 colours, (65536 - 64 - 128) / 208 = 314 blocks.
BlockSlab::BlockSlab(std::size_t blockBytes, std::size_t alignment)
    : blockBytes_(roundUp(std::max(blockBytes, sizeof(void*)), alignment)),
      headerBytes_(roundUp(sizeof(Chunk), alignment)),
      colourStep_(roundUp(kCacheLineBytes, alignment)),
      colours_(std::max<std::size_t>(1, blockBytes_ / colourStep_)),
      blocksPerChunk_((kChunkBytes - headerBytes_ - (colours_ - 1) * colourStep_) / blockBytes_) {
  assert(alignment <= 4096 && blocksPerChunk_ >= 1);
}

BlockSlab::~BlockSlab() {
  if (spare_) ReleaseChunk(spare_);
}

std::size_t BlockSlab::LiveBlocks() const {
  const std::lock_guard lock(mutex_);
  return liveBlocks_;
}

void* BlockSlab::Allocate() {
  const std::lock_guard lock(mutex_);
  Chunk* chunk = withRoom_;
  if (!chunk) {
    chunk = spare_ ? std::exchange(spare_, nullptr) : NewChunk();
    LinkWithRoom(chunk);
  }
  void* block = chunk->freed;
  if (block) {
    // Must come before the link is read: Free poisoned the whole block, link included.
    unpoison(block, blockBytes_);
    chunk->freed = *static_cast<void**>(block);
  } else {
    block = reinterpret_cast<char*>(chunk) + chunk->firstBlock + chunk->touched * blockBytes_;
    ++chunk->touched;
    unpoison(block, blockBytes_);
  }
  ++chunk->used;
  ++liveBlocks_;
  if (chunk->used == blocksPerChunk_) UnlinkWithRoom(chunk);
  return block;
}

void BlockSlab::Free(void* block) {
  if (!block) return;
  const std::lock_guard lock(mutex_);
  Chunk* chunk = ChunkOf(block);
  *static_cast<void**>(block) = chunk->freed;
  chunk->freed = block;
  poison(block, blockBytes_);
  --chunk->used;
  --liveBlocks_;
  // Only a chunk that was full is out of the list here. Linking comes before the empty test, so
  // the unlinking below also holds for chunks of a single block.
  if (!chunk->withRoom) LinkWithRoom(chunk);
  if (chunk->used > 0) return;
  UnlinkWithRoom(chunk);
  if (spare_) {
    ReleaseChunk(chunk);
    return;
  }
  // Every block is poisoned again: the spare starts as a new chunk.
  chunk->freed = nullptr;
  // Goes together with emptying the freed list: keeping either one could hand the same block out
  // twice.
  chunk->touched = 0;
  spare_ = chunk;
}

BlockSlab::Chunk* BlockSlab::NewChunk() {
  void* memory = std::aligned_alloc(kChunkBytes, kChunkBytes);
  if (!memory) throw std::bad_alloc();
  Chunk* chunk = new (memory) Chunk;
  // With 3 colours, a step of 64 and a 64-byte header, successive chunks start at 64, 128, 192,
  // then 64 again.
  chunk->firstBlock = headerBytes_ + nextColour_ * colourStep_;
  nextColour_ = (nextColour_ + 1) % colours_;
  poison(static_cast<char*>(memory) + headerBytes_, kChunkBytes - headerBytes_);
  return chunk;
}

void BlockSlab::ReleaseChunk(Chunk* chunk) {
  // The heap may give this memory to other code, so no poison may stay on it.
  unpoison(chunk, kChunkBytes);
  chunk->~Chunk();
  std::free(chunk);
}

void BlockSlab::LinkWithRoom(Chunk* chunk) {
  chunk->previous = nullptr;
  chunk->next = withRoom_;
  if (withRoom_) withRoom_->previous = chunk;
  withRoom_ = chunk;
  chunk->withRoom = true;
}

void BlockSlab::UnlinkWithRoom(Chunk* chunk) {
  if (chunk->previous) {
    chunk->previous->next = chunk->next;
  } else {
    withRoom_ = chunk->next;
  }
  if (chunk->next) chunk->next->previous = chunk->previous;
  chunk->previous = chunk->next = nullptr;
  chunk->withRoom = false;
}

BlockSlab::Chunk* BlockSlab::ChunkOf(void* block) const {
  // Clears the low 16 bits: 0x52340 gives the chunk at 0x50000.
  return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t{kChunkBytes} - 1));
}

}  // namespace krv
