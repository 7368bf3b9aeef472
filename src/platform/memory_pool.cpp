#include "platform/memory_pool.h"

#include <cstring>

namespace platform {

void ResetMemory(MemoryPool& pool) { pool.Used = 0; }

size_t MarkMemory(const MemoryPool& pool) { return pool.Used; }

void* ReserveBlock(MemoryPool& pool, size_t bytes) {
  size_t rounded = (bytes + 15) & ~size_t{15};
  if (rounded > MemoryPoolBytes - pool.Used) return nullptr;
  uint8_t* block = pool.Bytes + pool.Used;
  pool.Used += rounded;
  std::memset(block, 0, rounded);
  return block;
}

void ReleaseMemory(MemoryPool& pool, size_t mark) {
  if (mark <= pool.Used) pool.Used = mark;
}

}  // namespace platform
