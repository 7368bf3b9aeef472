#include "evaluator/unpack_text.h"

#include <cmath>

namespace evaluator {

namespace {

// The letter behind a 7-bit code; every other code is itself.
uint8_t LetterOf(uint8_t c) {
  switch (c) {
    case 0x5B: return 0x9D;  // Ø
    case 0x5C: return 0x92;  // Æ
    case 0x5D: return 0x8F;  // Å
    case 0x7B: return 0x9B;  // ø
    case 0x7C: return 0x91;  // æ
    case 0x7D: return 0x86;  // å
    default: return c;
  }
}

}  // namespace

UnpackedText UnpackText(double v) {
  UnpackedText t{};
  if (!std::isfinite(v)) return t;
  while (v > 0 && t.Length < MaxUnpackedChars) {
    const double whole = std::trunc(v);
    const auto c = static_cast<uint8_t>(static_cast<int64_t>(std::fmod(whole, 256.0)));
    v = (v - whole) * 128;
    t.Chars[t.Length++] = static_cast<char>(LetterOf(c));
  }
  return t;
}

}  // namespace evaluator
