// A text packed into one real: the first five characters c1..c5 give
// c1 + c2/128 + c3/128^2 + c4/128^3 + c5/128^4, with the Danish letters
// moved to 7-bit codes. The integer part is the first character's code, so
// packed values compare as the texts do; the value is exact in the 6-byte
// real of compiled code.
#pragma once
#include <cstdint>
#include <string_view>

namespace compiler {

constexpr int PackedChars = 5;
constexpr double PackBase = 128;

// The 7-bit code of a character: the Danish letters move below 128
// (Ø 0x5B, Æ 0x5C, Å 0x5D, ø 0x7B, æ 0x7C, å 0x7D); all others keep theirs.
constexpr uint8_t PackCode(uint8_t ch) {
  switch (ch) {
    case 0x86: return 0x7D;  // å
    case 0x8F: return 0x5D;  // Å
    case 0x91: return 0x7C;  // æ
    case 0x92: return 0x5C;  // Æ
    case 0x9B: return 0x7B;  // ø
    case 0x9D: return 0x5B;  // Ø
    default: return ch;
  }
}

double PackText(std::string_view text);

}  // namespace compiler
