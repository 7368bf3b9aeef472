/*
 * Peels character codes off a real, leading digit first, until no remainder is left.
 */
#include "evaluator/unpack_text.h"

#include <cmath>

#include "compiler/pack_text.h"

namespace evaluator {

UnpackedText UnpackText(double v) {
  UnpackedText t{};
  if (!std::isfinite(v)) return t;
  while (v > 0 && t.Length < MaxUnpackedChars) {
    const double whole = std::trunc(v);
    const auto c = static_cast<uint8_t>(static_cast<int64_t>(std::fmod(whole, 256.0)));
    // 65.515625 gives code 65, then 0.515625 * 128 = 66, whose zero fraction ends the loop.
    v = (v - whole) * 128;
    t.Chars[t.Length++] = static_cast<char>(compiler::UnpackCode(c));
  }
  return t;
}

}  // namespace evaluator
