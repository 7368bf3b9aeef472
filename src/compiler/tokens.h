// The token rules: given the prepared text and the position of a token's
// first character, where the token ends and what it yields. The first
// character decides the kind.
#pragma once
#include <cstdint>
#include <string_view>

#include "compiler/prepare_formula.h"
#include "compiler/real48.h"
#include "state/program_state.h"

namespace compiler {

constexpr bool IsNumberChar(uint8_t ch) { return ch == '.' || (ch >= '0' && ch <= '9'); }
constexpr bool IsLetter(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || ch == 0x92 || ch == 0x9D || ch == 0x8F; }

enum class TokenKind : uint8_t {
  CloseBracket,
  OpenBracket,
  Text,       // a text marker: the next quoted text
  Literal,    // a decimal or hexadecimal number
  Question,   // "?", the undecided value
  Relation,   // Code: the relation's code, or UnknownRelation
  Operator,   // Code: - + * / ^
  Word,       // Word: its first 11 characters
  Blank,
  Illegal,    // a bad number or a character of no class: "Illegalt tal"
};

// Words longer than this are cut when copied; no keyword or name is as long.
constexpr int WordBuffer = 11;

// Only the fields of the token's kind are set.
struct Token {
  TokenKind Kind;
  int Last;          // position of the token's last character
  double Value;      // Literal: the value as the 6-byte real holds it
  uint8_t Real[Real48Bytes];  // Literal: that real's bytes, as the code holds them
  state::TypeLetter Type;  // Literal: Integer without a fractional part, else Real
  uint8_t Code;      // Relation, Operator
  const uint8_t* Word;  // Word: its first characters in the prepared text,
  uint8_t WordLength;   // at most WordBuffer of them
  std::string_view Name() const { return {reinterpret_cast<const char*>(Word), WordLength}; }
};

Token ReadToken(const PreparedFormula& p, int first);

}  // namespace compiler
