#include "compiler/pack_text.h"

#include <array>

namespace compiler {

namespace {

// Every character's code in a packed text, worked out once.
constexpr std::array<uint8_t, 256> MakePackCodes() {
  std::array<uint8_t, 256> codes{};
  for (int ch = 0; ch < 256; ++ch) codes[ch] = PackCode(static_cast<uint8_t>(ch));
  return codes;
}
constexpr std::array<uint8_t, 256> PackCodes = MakePackCodes();

}  // namespace

double PackText(std::string_view text) {
  const int kept = text.size() < PackedChars ? static_cast<int>(text.size()) : PackedChars;
  double v = 0;
  for (int i = kept - 1; i >= 0; --i) v = v / PackBase + PackCodes[static_cast<uint8_t>(text[i])];
  return v;
}

}  // namespace compiler
