// A text packed into one real turned back into its characters: the integer
// part is the first character and every further base-128 digit of the
// fraction the next one; the 7-bit codes of the Danish letters become the
// letters again.
#pragma once
#include <cstdint>
#include <string_view>

namespace evaluator {

constexpr int MaxUnpackedChars = 11;

struct UnpackedText {
  uint8_t Length;
  char Chars[MaxUnpackedChars];
  std::string_view View() const { return {Chars, Length}; }
};

// v of 0 or less (or not a number) gives the empty text. The text ends
// after MaxUnpackedChars characters; a digit of 256 or more gives its
// low 8 bits.
UnpackedText UnpackText(double v);

}  // namespace evaluator
