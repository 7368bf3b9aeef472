// Test data of every byte value, the same on every run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace testkit {

// `size` bytes from a fixed xorshift generator.
inline std::string PatternBytes(size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 2463534242u;
  for (char& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x);
  }
  return bytes;
}

}  // namespace testkit
