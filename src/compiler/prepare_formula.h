// The front end of a compile: the formula text becomes the prepared text,
// in which each quoted text is taken out and packed into a value, letters
// are upper-cased, square and curly brackets become round ones, and one
// blank is appended. Position k of the prepared text is position k of the
// formula text, so every error position is one the user can see.
#pragma once
#include <cstdint>
#include <string_view>

#include "state/program_state.h"

namespace compiler {

constexpr int MaxFormulaText = state::FormulaTextMax;
constexpr int MaxTextValues = 10;
// Stands where an opening quote stood; the closing quote and the text
// between become blanks.
constexpr uint8_t TextMarker = 13;

// The byte `b` in each of the eight bytes of a word: what the compiler's
// tests of eight characters at a time compare with.
constexpr uint64_t EveryByte(uint8_t b) { return uint64_t{0x0101010101010101} * b; }

// Room behind the appended blank, so that a word's first 8 bytes can be
// read in one load (the bytes beyond its end are not looked at).
constexpr int PreparedSlack = 8;

struct PreparedFormula {
  // 1-based: Text[1..Length]; Text[Length] is the appended blank.
  uint8_t Text[MaxFormulaText + 2 + PreparedSlack];
  int Length;
  double TextValues[MaxTextValues];  // the packed quoted texts in order
  int TextCount;
};

// Returns nullptr on success, otherwise the message, with errorPos the
// 1-based position it concerns. A formula text of 255 characters keeps its
// appended blank, so its last token ends like any other.
const char* PrepareFormula(std::string_view formula, PreparedFormula& out, int& errorPos);

}  // namespace compiler
