#pragma once

#include <cstddef>
#include <mutex>

namespace krv {

// Blocks of one size, carved out of chunks of 64 KB: objects made one after the other
// sit side by side, so a walk over thousands of them reads neighbouring lines and pages
// rather than one page per object. A freed block is reused by the next allocation from
// its chunk, and a chunk whose blocks are all free goes back to the heap (one spare is
// kept). Any block may be freed at any time, in any order, whichever object owned it.
// Under AddressSanitizer a free block is poisoned: reading a freed object is reported.
class BlockSlab {
 public:
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  // Blocks of `blockBytes`, a multiple of `alignment`, itself at most 4,096.
  BlockSlab(std::size_t blockBytes, std::size_t alignment);
  BlockSlab(const BlockSlab&) = delete;
  BlockSlab& operator=(const BlockSlab&) = delete;
  ~BlockSlab();

  std::size_t BlockBytes() const { return blockBytes_; }
  void* Allocate();
  void Free(void* block);
  // Blocks handed out and not yet freed.
  std::size_t LiveBlocks() const;

 private:
  struct Chunk;
  Chunk* NewChunk();
  void ReleaseChunk(Chunk* chunk);
  void LinkWithRoom(Chunk* chunk);
  void UnlinkWithRoom(Chunk* chunk);
  Chunk* ChunkOf(void* block) const;

  const std::size_t blockBytes_;
  const std::size_t headerBytes_;
  // Chunks start their blocks a line further each, round the lines of a block: chunks
  // aligned alike would otherwise put the same fields of all their objects in the same
  // few sets of a cache.
  const std::size_t colourStep_;
  const std::size_t colours_;
  std::size_t nextColour_ = 0;
  const std::size_t blocksPerChunk_;
  // Chunks with at least one block to give, the one allocated from first.
  Chunk* withRoom_ = nullptr;
  // An empty chunk kept back, so that making and freeing one object over and over does
  // not return a chunk to the heap every time.
  Chunk* spare_ = nullptr;
  std::size_t liveBlocks_ = 0;
  mutable std::mutex mutex_;
};

}  // namespace krv
