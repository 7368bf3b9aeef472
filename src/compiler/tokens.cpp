#include "compiler/tokens.h"

#include <array>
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


Token Illegal(int first) {
  Token t;
  t.Kind = TokenKind::Illegal;
  t.Last = first;
  return t;
}

// Without a fractional part: every double from 2^52 on is whole, and
// below that the conversion to a 64-bit integer is exact.
bool IsWhole(double v) { return std::fabs(v) >= 0x1p52 || static_cast<double>(static_cast<int64_t>(v)) == v; }

// A literal token of v as the compiled code will hold it; Illegal beyond
// the largest real.
Token Literal(int first, int last, double v) {
  Token t;
  if (!EncodeReal48(v, t.Real)) return Illegal(first);
  t.Kind = TokenKind::Literal;
  t.Last = last;
  t.Value = DecodeReal48(t.Real);
  t.Type = IsWhole(t.Value) ? state::TypeLetter::Integer : state::TypeLetter::Real;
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
  if (e == first) return Illegal(first);
  Token t = Literal(first, e, v);
  if (t.Kind == TokenKind::Literal) t.Type = state::TypeLetter::Integer;
  return t;
}

// Digits, an optional "." with digits, an optional "E", "-" and digits:
// what the decimal conversion accepts, and nothing else. A leading "."
// stands for "0.".
bool WellFormedDecimal(const uint8_t* s, int n) {
  int i = 0;
  auto digits = [&] {
    const int from = i;
    while (i < n && IsDigit(s[i])) ++i;
    return i > from;
  };
  if (!digits() && s[0] != '.') return false;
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

// The powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int ExactPowerMax = 22;
constexpr int QuickDigitsMax = 15;  // below 2^53: the digits as a whole number are exact
constexpr int QuickExponentDigitsMax = 3;

// A well-formed decimal of at most 15 digits whose power of ten a double
// holds exactly: the digits as a whole number times or divided by that
// power, one rounding as the decimal conversion rounds. False for the rest.
bool QuickDecimal(const uint8_t* s, int n, double& v) {
  uint64_t digits = 0;
  int count = 0, scale = 0, i = 0;
  for (; i < n && IsDigit(s[i]); ++i, ++count) digits = digits * 10 + (s[i] - '0');
  if (i < n && s[i] == '.')
    for (++i; i < n && IsDigit(s[i]); ++i, ++count, --scale) digits = digits * 10 + (s[i] - '0');
  if (count > QuickDigitsMax) return false;
  if (i < n) {  // "E", an optional "-" and digits
    const bool negative = s[++i] == '-';
    if (negative) ++i;
    int exponent = 0;
    for (int length = 0; i < n; ++i) {
      if (++length > QuickExponentDigitsMax) return false;
      exponent = exponent * 10 + (s[i] - '0');
    }
    scale += negative ? -exponent : exponent;
  }
  if (scale < -ExactPowerMax || scale > ExactPowerMax) return false;
  const double whole = static_cast<double>(digits);
  v = scale >= 0 ? whole * ExactPowersOfTen[scale] : whole / ExactPowersOfTen[-scale];
  return true;
}

// Any well-formed decimal, through the library's conversion. False when it
// lies beyond the double's range.
bool ConvertDecimal(const uint8_t* s, int n, double& v) {
  // ".5" is read as "0.5".
  uint8_t number[MaxFormulaText + 2];
  int length = 0;
  if (s[0] == '.') number[length++] = '0';
  for (int k = 0; k < n; ++k) number[length++] = s[k];
  const char* begin = reinterpret_cast<const char*>(number);
  const std::from_chars_result r = std::from_chars(begin, begin + length, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Out of the double's reach: too small when the exponent is negative
    // (a run of at most 255 digits cannot be too large then), too large
    // otherwise.
    bool negativeExponent = false;
    for (int k = 0; k + 1 < length; ++k)
      negativeExponent = negativeExponent || (number[k] == 'E' && number[k + 1] == '-');
    v = 0;
    return negativeExponent;
  }
  return r.ec == std::errc() && r.ptr == begin + length;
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
  const uint8_t* s = p.Text + first;
  const int n = e - first + 1;
  double v = 0;
  if (!WellFormedDecimal(s, n) || !(QuickDecimal(s, n, v) || ConvertDecimal(s, n, v))) return Illegal(first);
  return Literal(first, e, v);
}

Token ReadRelation(const PreparedFormula& p, int first) {
  int e = first;
  while (IsRelationChar(p.Text[e + 1])) ++e;
  Token t;
  t.Kind = TokenKind::Relation;
  t.Last = e;
  t.Code = LookupRelation({reinterpret_cast<const char*>(p.Text + first), static_cast<size_t>(e - first + 1)});
  return t;
}

// The characters that continue a word: letters and number characters.
constexpr std::array<bool, 256> MakeInWord() {
  std::array<bool, 256> t{};
  for (int ch = 0; ch < 256; ++ch) t[ch] = IsLetter(static_cast<uint8_t>(ch)) || IsNumberChar(static_cast<uint8_t>(ch));
  return t;
}
constexpr std::array<bool, 256> InWord = MakeInWord();

Token ReadWord(const PreparedFormula& p, int first) {
  Token t;
  t.Kind = TokenKind::Word;
  int e = first;
  while (InWord[p.Text[e + 1]]) ++e;
  t.Last = e;
  t.Word = p.Text + first;
  t.WordLength = static_cast<uint8_t>(e - first + 1 < WordBuffer ? e - first + 1 : WordBuffer);
  return t;
}

Token Single(TokenKind kind, int first, uint8_t code = 0) {
  Token t;
  t.Kind = kind;
  t.Last = first;
  t.Code = code;
  return t;
}

// What a token's first character makes of it, for every character.
enum class Starts : uint8_t { Nothing, Close, Open, Text, Hex, Decimal, Question, Relation, Operator, Word, Blank };

constexpr Starts StartOf(uint8_t ch) {
  if (ch == ')') return Starts::Close;
  if (ch == '(') return Starts::Open;
  if (ch == TextMarker) return Starts::Text;
  if (ch == '$') return Starts::Hex;
  if (IsNumberChar(ch)) return Starts::Decimal;
  if (ch == '?') return Starts::Question;
  if (IsRelationChar(ch)) return Starts::Relation;
  if (OperatorCode(ch) != 0) return Starts::Operator;
  if (IsLetter(ch)) return Starts::Word;
  if (ch == ' ') return Starts::Blank;
  return Starts::Nothing;
}

constexpr std::array<Starts, 256> MakeStarts() {
  std::array<Starts, 256> t{};
  for (int ch = 0; ch < 256; ++ch) t[ch] = StartOf(static_cast<uint8_t>(ch));
  return t;
}
constexpr std::array<Starts, 256> StartTable = MakeStarts();

}  // namespace

Token ReadToken(const PreparedFormula& p, int first) {
  const uint8_t ch = p.Text[first];
  switch (StartTable[ch]) {
    case Starts::Close: return Single(TokenKind::CloseBracket, first);
    case Starts::Open: return Single(TokenKind::OpenBracket, first);
    case Starts::Text: return Single(TokenKind::Text, first);
    case Starts::Hex: return ReadHex(p, first);
    case Starts::Decimal: return ReadDecimal(p, first);
    case Starts::Question: return Single(TokenKind::Question, first);
    case Starts::Relation: return ReadRelation(p, first);
    case Starts::Operator: return Single(TokenKind::Operator, first, OperatorCode(ch));
    case Starts::Word: return ReadWord(p, first);
    case Starts::Blank: return Single(TokenKind::Blank, first);
    case Starts::Nothing: break;
  }
  return Illegal(first);
}

}  // namespace compiler
