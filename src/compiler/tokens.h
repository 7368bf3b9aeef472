// The token rules: given the prepared text and the position of a token's
// first character, where the token ends and what it yields. The first
// character decides the kind; the compiler's main loop dispatches on it
// and calls the rule of that kind, so a token is never built as a record
// of every kind at once.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "compiler/keyword_table.h"
#include "compiler/prepare_formula.h"
#include "compiler/real48.h"
#include "state/program_state.h"

namespace compiler {

constexpr bool IsNumberChar(uint8_t ch) { return ch == '.' || (ch >= '0' && ch <= '9'); }
constexpr bool IsLetter(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || ch == 0x92 || ch == 0x9D || ch == 0x8F; }
constexpr bool IsRelationChar(uint8_t ch) { return ch == '<' || ch == '=' || ch == '>'; }

// What a token's first character makes of it; the kinds in the order in
// which the classes are tried (a character belongs to at most one).
enum class TokenKind : uint8_t {
  CloseBracket,
  OpenBracket,
  Text,      // a text marker: the next quoted text
  Hex,       // "$" and hexadecimal digits
  Decimal,   // a number character first
  Question,  // "?", the undecided value
  Relation,  // a run of "<", "=", ">"
  Operator,  // - + * / ^
  Word,      // a letter, then letters and number characters
  Blank,
  Illegal,  // a character of no class: "Illegalt tal"
};

// An operator character's code is its keyword's code in the keyword
// table; 0 for the characters that are no operator.
constexpr uint8_t OperatorCode(uint8_t ch) {
  switch (ch) {
    case '-': return CodeOf("-");
    case '+': return CodeOf("+");
    case '*': return CodeOf("*");
    case '/': return CodeOf("/");
    case '^': return CodeOf("^");
    default: return 0;
  }
}

constexpr TokenKind FindKindOf(uint8_t ch) {
  if (ch == ')') return TokenKind::CloseBracket;
  if (ch == '(') return TokenKind::OpenBracket;
  if (ch == TextMarker) return TokenKind::Text;
  if (ch == '$') return TokenKind::Hex;
  if (IsNumberChar(ch)) return TokenKind::Decimal;
  if (ch == '?') return TokenKind::Question;
  if (IsRelationChar(ch)) return TokenKind::Relation;
  if (OperatorCode(ch) != 0) return TokenKind::Operator;
  if (IsLetter(ch)) return TokenKind::Word;
  if (ch == ' ') return TokenKind::Blank;
  return TokenKind::Illegal;
}

// Per character, worked out once: the kind of token it starts, whether it
// continues a word, and its operator code.
struct CharRule {
  TokenKind Starts;
  bool InWord;
  uint8_t Operator;
};
constexpr std::array<CharRule, 256> MakeCharRules() {
  std::array<CharRule, 256> t{};
  for (int ch = 0; ch < 256; ++ch) {
    const auto c = static_cast<uint8_t>(ch);
    t[ch] = {FindKindOf(c), IsLetter(c) || IsNumberChar(c), OperatorCode(c)};
  }
  return t;
}
inline constexpr std::array<CharRule, 256> CharRules = MakeCharRules();

constexpr TokenKind KindOf(uint8_t first) { return CharRules[first].Starts; }

// Words longer than this are cut when copied; no keyword or name is as long.
constexpr int WordBuffer = 11;

// The last character of the word that starts at `first`: the letter and
// the run of letters and number characters after it.
inline int WordLast(const PreparedFormula& p, int first) {
  int e = first;
  while (CharRules[p.Text[e + 1]].InWord) ++e;
  return e;
}

// The last character of the run of relation characters at `first`, and
// the run's code (UnknownRelation when it is no relation).
inline int RelationLast(const PreparedFormula& p, int first) {
  int e = first;
  while (IsRelationChar(p.Text[e + 1])) ++e;
  return e;
}
inline uint8_t RelationCode(const PreparedFormula& p, int first, int last) {
  return LookupRelation({reinterpret_cast<const char*>(p.Text + first), static_cast<size_t>(last - first + 1)});
}

// A literal as the compiled code will hold it.
struct NumberToken {
  int Last;                   // position of the token's last character
  uint8_t Real[Real48Bytes];  // the 6-byte real, as the code holds it
  double Value;               // its value
  state::TypeLetter Type;     // Integer without a fractional part, else Real
};

// "$" and the run of hexadecimal digits after it, or a decimal number.
// Either sets Last also when it answers false: the number is then
// "Illegalt tal" (no digit after "$", not a form the decimal conversion
// takes, or beyond the largest real).
bool ReadHex(const PreparedFormula& p, int first, NumberToken& t);
bool ReadDecimal(const PreparedFormula& p, int first, NumberToken& t);

}  // namespace compiler
