#include "compiler/real48.h"

#include <bit>
#include <cstring>

namespace compiler {

namespace {

constexpr int DoubleFractionBits = 52;
constexpr int DoubleBias = 1023;
constexpr int Real48FractionBits = 39;
constexpr int Real48Bias = 129;
constexpr int DroppedBits = DoubleFractionBits - Real48FractionBits;
// The double's biased exponent of 2^-128, below which the real is 0.
constexpr int SmallestExponent = DoubleBias - 128;

void Zero(uint8_t bytes[Real48Bytes]) {
  for (int i = 0; i < Real48Bytes; ++i) bytes[i] = 0;
}

}  // namespace

// Straight from the double's bits: the 52-bit fraction rounded to 39 bits,
// halves away from zero, a carry out of it moving into the exponent.
bool EncodeReal48(double v, uint8_t bytes[Real48Bytes]) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  const int exponent = static_cast<int>(bits >> DoubleFractionBits & 0x7FF);
  if (exponent == 0x7FF) return false;  // not finite
  if (exponent < SmallestExponent) {    // below 2^-128, zeros and subnormals among them
    Zero(bytes);
    return true;
  }
  const uint64_t hidden = uint64_t{1} << DoubleFractionBits;
  uint64_t mant = ((bits & (hidden - 1)) | hidden) + (uint64_t{1} << (DroppedBits - 1));
  mant >>= DroppedBits;  // 2^39 .. 2^40
  int biased = exponent - DoubleBias + Real48Bias;
  if (mant == uint64_t{1} << (Real48FractionBits + 1)) {
    mant >>= 1;
    ++biased;
  }
  if (biased > 255) return false;
  // The six bytes as one number, byte 0 lowest: the exponent, the 39-bit
  // fraction, the sign in the top bit.
  const uint64_t f = mant - (uint64_t{1} << Real48FractionBits);
  const uint64_t real = static_cast<uint64_t>(biased) | f << 8 | (bits >> 63) << 47;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes, &real, Real48Bytes);
  } else {
    for (int i = 0; i < Real48Bytes; ++i) bytes[i] = static_cast<uint8_t>(real >> (8 * i));
  }
  return true;
}

}  // namespace compiler
