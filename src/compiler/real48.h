// The 6-byte real of compiled code: byte 0 the exponent biased by 129
// (0 means the value 0), bytes 1..5 a 39-bit fraction below an implicit
// leading 1, least significant byte first, bit 7 of byte 5 the sign.
#pragma once
#include <cstdint>

#include "state/real_range.h"

namespace compiler {

// Encodes v, rounding to the nearest 39-bit fraction; false when the
// value lies beyond the largest 6-byte real (bytes then unchanged).
// A magnitude below 2^-128 encodes as 0.
bool EncodeReal48(double v, uint8_t bytes[6]);
// Decodes exactly.
double DecodeReal48(const uint8_t bytes[6]);

}  // namespace compiler
