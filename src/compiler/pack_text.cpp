#include "compiler/pack_text.h"

namespace compiler {

double PackText(std::string_view text) {
  const int kept = text.size() < PackedChars ? static_cast<int>(text.size()) : PackedChars;
  double v = 0;
  for (int i = kept - 1; i >= 0; --i) v = v / PackBase + PackCode(static_cast<uint8_t>(text[i]));
  return v;
}

}  // namespace compiler
