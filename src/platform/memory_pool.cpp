#include "platform/memory_pool.h"

#include <algorithm>
#include <cstring>

namespace platform {

void ResetMemory(MemoryPool& pool) { pool.Used = 0; }

size_t MarkMemory(const MemoryPool& pool) { return pool.Used; }

void* ReserveBlock(MemoryPool& pool, size_t bytes) {
  size_t rounded = (bytes + 15) & ~size_t{15};
  if (rounded > MemoryPoolBytes - pool.Used) return nullptr;
  uint8_t* block = pool.Bytes + pool.Used;
  // Only what an earlier block used needs clearing: the pages beyond were
  // never written, and stay untouched until the caller writes them.
  if (pool.Used < pool.Dirty) std::memset(block, 0, std::min(rounded, pool.Dirty - pool.Used));
  pool.Used += rounded;
  if (pool.Used > pool.Dirty) pool.Dirty = pool.Used;
  return block;
}

void ReleaseMemory(MemoryPool& pool, size_t mark) {
  if (mark <= pool.Used) pool.Used = mark;
}

}  // namespace platform
