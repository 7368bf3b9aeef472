#include "compiler/real48.h"

#include <cmath>

namespace compiler {

bool EncodeReal48(double v, uint8_t bytes[Real48Bytes]) {
  if (!std::isfinite(v)) return false;
  const bool negative = std::signbit(v);
  double a = std::fabs(v);
  if (a < state::Real48Smallest) {
    for (int i = 0; i < Real48Bytes; ++i) bytes[i] = 0;
    return true;
  }
  int e2;
  const double m = std::frexp(a, &e2);  // a = m * 2^e2, 0.5 <= m < 1
  // a = (1 + f / 2^39) * 2^(e2 - 1); rounded to 39 fraction bits.
  uint64_t mant = static_cast<uint64_t>(std::llround(std::ldexp(m, 40)));  // 2^39 .. 2^40
  if (mant == (uint64_t{1} << 40)) {
    mant >>= 1;
    ++e2;
  }
  const int biased = e2 - 1 + 129;
  if (biased > 255) return false;
  if (biased < 1) {
    for (int i = 0; i < Real48Bytes; ++i) bytes[i] = 0;
    return true;
  }
  const uint64_t f = mant - (uint64_t{1} << 39);
  bytes[0] = static_cast<uint8_t>(biased);
  for (int i = 0; i < 5; ++i) bytes[1 + i] = static_cast<uint8_t>(f >> (8 * i));
  bytes[5] = static_cast<uint8_t>((bytes[5] & 0x7F) | (negative ? 0x80 : 0));
  return true;
}

}  // namespace compiler
