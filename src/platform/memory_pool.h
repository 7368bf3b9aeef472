// The PC's memory for the sample table: reserve blocks one after another,
// remember a mark, and give everything back to a mark in one step. A pool
// starts zeroed, like the PC that holds it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

constexpr size_t MemoryPoolBytes = 256 * 1024;

struct MemoryPool {
  alignas(16) uint8_t Bytes[MemoryPoolBytes];
  size_t Used;
  size_t Dirty;  // the bytes beyond the first Dirty have never been reserved: still 0
};

void ResetMemory(MemoryPool& pool);
size_t MarkMemory(const MemoryPool& pool);
// A block cleared to 0, or nullptr when the pool cannot hold it.
void* ReserveBlock(MemoryPool& pool, size_t bytes);
void ReleaseMemory(MemoryPool& pool, size_t mark);

}  // namespace platform
