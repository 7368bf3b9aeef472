#include "compiler/tokens.h"

#include <charconv>
#include <cmath>

#include "compiler/keyword_table.h"
#include "compiler/real48.h"

namespace compiler {

namespace {

constexpr bool IsHexDigit(uint8_t ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'); }
constexpr bool IsRelationChar(uint8_t ch) { return ch == '<' || ch == '=' || ch == '>'; }
constexpr bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }

// "-+*////^": a character's code is 0xCF + its place in that row.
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

// A real as the compiled code will hold it; false beyond the largest one.
bool ToReal48(double v, double& held) {
  uint8_t bytes[6];
  if (!EncodeReal48(v, bytes)) return false;
  held = DecodeReal48(bytes);
  return true;
}

Token Illegal(int first) {
  Token t{};
  t.Kind = TokenKind::Illegal;
  t.Last = first;
  return t;
}

Token Literal(int last, double v) {
  Token t{};
  t.Kind = TokenKind::Literal;
  t.Last = last;
  t.Value = v;
  t.Type = v == std::trunc(v) ? state::TypeLetter::Integer : state::TypeLetter::Real;
  return t;
}

// "$" and the run of hexadecimal digits after it, built up digit by digit.
Token ReadHex(const PreparedFormula& p, int first) {
  int e = first;
  double v = 0;
  while (IsHexDigit(p.Text[e + 1])) {
    const uint8_t ch = p.Text[++e];
    v = v * 16 + (IsDigit(ch) ? ch - '0' : ch - 'A' + 10);
  }
  double held;
  if (e == first || !ToReal48(v, held)) return Illegal(first);
  Token t = Literal(e, held);
  t.Type = state::TypeLetter::Integer;
  return t;
}

// Digits, an optional "." with digits, an optional "E", "-" and digits:
// what the decimal conversion accepts, and nothing else.
bool WellFormedDecimal(const uint8_t* s, int n) {
  int i = 0;
  auto digits = [&] {
    const int from = i;
    while (i < n && IsDigit(s[i])) ++i;
    return i > from;
  };
  if (!digits()) return false;
  if (i < n && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < n && s[i] == 'E') {
    ++i;
    if (i < n && s[i] == '-') ++i;
    if (!digits()) return false;
  }
  return i == n;
}

// The whole run is converted, however long: cutting it would change its value.
Token ReadDecimal(const PreparedFormula& p, int first) {
  int e = first;
  while (IsNumberChar(p.Text[e + 1])) ++e;
  if (p.Text[e + 1] == 'E') {
    ++e;
    if (p.Text[e + 1] == '-') ++e;
  }
  while (IsNumberChar(p.Text[e + 1])) ++e;
  // ".5" is read as "0.5".
  uint8_t number[MaxFormulaText + 2];
  int n = 0;
  if (p.Text[first] == '.') number[n++] = '0';
  for (int k = first; k <= e; ++k) number[n++] = p.Text[k];
  if (!WellFormedDecimal(number, n)) return Illegal(first);
  const char* begin = reinterpret_cast<const char*>(number);
  double v = 0;
  const std::from_chars_result r = std::from_chars(begin, begin + n, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Out of the double's reach: too small when the exponent is negative
    // (a run of at most 255 digits cannot be too large then), too large
    // otherwise.
    bool negativeExponent = false;
    for (int k = 0; k + 1 < n; ++k) negativeExponent = negativeExponent || (number[k] == 'E' && number[k + 1] == '-');
    if (!negativeExponent) return Illegal(first);
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != begin + n) {
    return Illegal(first);
  }
  double held;
  if (!ToReal48(v, held)) return Illegal(first);
  return Literal(e, held);
}

Token ReadRelation(const PreparedFormula& p, int first) {
  int e = first;
  while (IsRelationChar(p.Text[e + 1])) ++e;
  Token t{};
  t.Kind = TokenKind::Relation;
  t.Last = e;
  t.Code = LookupRelation({reinterpret_cast<const char*>(p.Text + first), static_cast<size_t>(e - first + 1)});
  return t;
}

Token ReadWord(const PreparedFormula& p, int first) {
  Token t{};
  t.Kind = TokenKind::Word;
  int e = first;
  while (IsLetter(p.Text[e + 1]) || IsNumberChar(p.Text[e + 1])) ++e;
  t.Last = e;
  for (int k = first; k <= e && t.WordLength < WordBuffer; ++k) t.Word[t.WordLength++] = static_cast<char>(p.Text[k]);
  return t;
}

Token Single(TokenKind kind, int first, uint8_t code = 0) {
  Token t{};
  t.Kind = kind;
  t.Last = first;
  t.Code = code;
  return t;
}

}  // namespace

Token ReadToken(const PreparedFormula& p, int first) {
  const uint8_t ch = p.Text[first];
  if (ch == ')') return Single(TokenKind::CloseBracket, first);
  if (ch == '(') return Single(TokenKind::OpenBracket, first);
  if (ch == TextMarker) return Single(TokenKind::Text, first);
  if (ch == '$') return ReadHex(p, first);
  if (IsNumberChar(ch)) return ReadDecimal(p, first);
  if (ch == '?') return Single(TokenKind::Question, first);
  if (IsRelationChar(ch)) return ReadRelation(p, first);
  if (const uint8_t code = OperatorCode(ch); code != 0) return Single(TokenKind::Operator, first, code);
  if (IsLetter(ch)) return ReadWord(p, first);
  if (ch == ' ') return Single(TokenKind::Blank, first);
  return Illegal(first);
}

}  // namespace compiler
