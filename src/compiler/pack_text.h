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

// The Danish letters of code page 865 and the 7-bit codes a packed text
// holds for them; all other characters keep their code.
struct PackedLetter {
  uint8_t Letter;
  uint8_t Code;
};
constexpr PackedLetter PackedLetters[] = {
    {0x86, 0x7D},  // å
    {0x8F, 0x5D},  // Å
    {0x91, 0x7C},  // æ
    {0x92, 0x5C},  // Æ
    {0x9B, 0x7B},  // ø
    {0x9D, 0x5B},  // Ø
};

constexpr uint8_t PackCode(uint8_t ch) {
  for (const PackedLetter& p : PackedLetters)
    if (p.Letter == ch) return p.Code;
  return ch;
}

// The letter behind a 7-bit code of a packed text.
constexpr uint8_t UnpackCode(uint8_t code) {
  for (const PackedLetter& p : PackedLetters)
    if (p.Code == code) return p.Letter;
  return code;
}

double PackText(std::string_view text);

}  // namespace compiler
