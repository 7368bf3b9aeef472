// The 6-byte real of compiled code: byte 0 the exponent biased by 129
// (0 means the value 0), bytes 1..5 a 39-bit fraction below an implicit
// leading 1, least significant byte first, bit 7 of byte 5 the sign.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "state/real_range.h"

namespace compiler {

constexpr int Real48Bytes = 6;

// Encodes v, rounding to the nearest 39-bit fraction; false when the
// value lies beyond the largest 6-byte real (bytes then unchanged).
// A magnitude below 2^-128 encodes as 0.
bool EncodeReal48(double v, uint8_t bytes[Real48Bytes]);

// Decodes exactly, as every 6-byte real is a double: the bits go straight
// into the double's, the exponent moved from bias 129 to bias 1023 and the
// 39-bit fraction to the top of the 52-bit one. Inline, for the evaluation
// machine reads a literal at every sample.
constexpr double DecodeReal48(const uint8_t bytes[Real48Bytes]) {
  if (bytes[0] == 0) return 0.0;
  uint64_t fraction = 0;
  if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
    for (int i = 0; i < 5; ++i) fraction |= uint64_t{bytes[1 + i]} << (8 * i);
  } else {  // the same five bytes in two loads
    uint32_t low = 0;
    std::memcpy(&low, bytes + 1, sizeof low);
    fraction = uint64_t{low} | uint64_t{bytes[5]} << 32;
  }
  fraction &= (uint64_t{1} << 39) - 1;
  const uint64_t sign = uint64_t{bytes[5]} >> 7;
  const uint64_t exponent = uint64_t{bytes[0]} - 129 + 1023;
  return std::bit_cast<double>(sign << 63 | exponent << 52 | fraction << 13);
}

}  // namespace compiler
