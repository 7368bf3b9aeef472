// The PC's memory: every block is 0 when it is reserved, whatever earlier
// blocks left in the bytes it reuses, though only reused bytes are cleared.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/memory_pool.h"

using namespace platform;

namespace {

bool AllZero(const void* block, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < bytes; ++i)
    if (p[i] != 0) return false;
  return true;
}

// The 0xA5 fill leaves reused bytes non-zero, so a block that comes back as 0 must have been
// cleared by the pool. A refused reservation gives null and is passed on without being filled.
void* ReserveFilled(MemoryPool& pool, size_t bytes) {
  void* block = ReserveBlock(pool, bytes);
  if (block) std::memset(block, 0xA5, bytes);
  return block;
}

TEST(MemoryPool, EveryBlockIsZeroWhenReserved) {
  struct Case {
    const char* id;
    void (*before)(MemoryPool&);  // what earlier blocks did
    size_t bytes;                 // the block then reserved
  } cases[] = {
      {"fresh", [](MemoryPool&) {}, 100000},
      {"after-release-smaller",
       [](MemoryPool& p) {
         const size_t mark = MarkMemory(p);
         ReserveFilled(p, 5000);
         ReleaseMemory(p, mark);
       },
       3000},
      {"after-release-larger",
       [](MemoryPool& p) {
         const size_t mark = MarkMemory(p);
         // These 5000 dirty bytes are fewer than the 9001 reserved next, so that block starts in
         // reused memory and runs on into memory no block has used. Both parts must read as 0.
         ReserveFilled(p, 5000);
         ReleaseMemory(p, mark);
       },
       9001},
      {"after-reset",
       [](MemoryPool& p) {
         ReserveFilled(p, 7);
         ReserveFilled(p, 20000);
         ResetMemory(p);
       },
       30000},
      {"after-partial-release",
       [](MemoryPool& p) {
         ReserveFilled(p, 64);
         // The mark is taken behind the first block, so the release gives back the 128 bytes of
         // the two later blocks and keeps the first 64.
         const size_t mark = MarkMemory(p);
         ReserveFilled(p, 64);
         ReserveFilled(p, 64);
         ReleaseMemory(p, mark);
       },
       200},
      {"whole-pool-after-use",
       [](MemoryPool& p) {
         ReserveFilled(p, MemoryPoolBytes);
         ResetMemory(p);
       },
       MemoryPoolBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto pool = std::make_unique<MemoryPool>();  // zeroed, as the PC that holds it
    c.before(*pool);
    void* block = ReserveBlock(*pool, c.bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(AllZero(block, c.bytes));
  }
}

TEST(MemoryPool, ABlockBeyondTheFreeBytesIsRefused) {
  auto pool = std::make_unique<MemoryPool>();
  ASSERT_NE(ReserveBlock(*pool, MemoryPoolBytes - 16), nullptr);
  // 16 bytes are free here, so 17 is the smallest size that must fail. The refusal must take
  // nothing from the pool, or the exact fit of 16 on the next line would fail too.
  EXPECT_EQ(ReserveBlock(*pool, 17), nullptr);
  EXPECT_NE(ReserveBlock(*pool, 16), nullptr);
}

}  // namespace
