#include "compiler/tokens.h"

#include <array>
#include <charconv>
#include <cmath>

#include "compiler/real48.h"

namespace compiler {

namespace {

constexpr bool IsHexDigit(uint8_t ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'); }
constexpr bool IsDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }

// Without a fractional part: every double from 2^52 on is whole, and
// below that the conversion to a 64-bit integer is exact.
bool IsWhole(double v) { return std::fabs(v) >= 0x1p52 || static_cast<double>(static_cast<int64_t>(v)) == v; }

// v as the compiled code will hold it; false beyond the largest real.
bool Literal(double v, NumberToken& t) {
  if (!EncodeReal48(v, t.Real)) return false;
  t.Value = DecodeReal48(t.Real);
  t.Type = IsWhole(t.Value) ? state::TypeLetter::Integer : state::TypeLetter::Real;
  return true;
}

// The powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int ExactPowerMax = 22;
constexpr int QuickDigitsMax = 15;  // below 2^53: the digits as a whole number are exact
constexpr int QuickExponentDigitsMax = 3;

enum class Form { Bad, Quick, Slow };

// Digits, an optional "." with digits, an optional "E", "-" and digits:
// what the decimal conversion accepts (a leading "." stands for "0."),
// read from s until the form ends (the prepared text's appended blank
// ends every form); `stop` is where it ended. In the same
// pass, a decimal of at most 15 digits whose power of ten a double holds
// exactly is worked out as the digits as a whole number times or divided
// by that power: one rounding, as the decimal conversion rounds. Slow:
// well formed, but for the library.
Form ReadForm(const uint8_t* s, int& stop, double& v) {
  uint64_t digits = 0;
  int count = 0, scale = 0, i = 0;
  for (; IsDigit(s[i]); ++i, ++count) digits = digits * 10 + (s[i] - '0');
  stop = i;
  if (i == 0 && s[0] != '.') return Form::Bad;
  if (s[i] == '.') {
    const int from = ++i;
    for (; IsDigit(s[i]); ++i, ++count, --scale) digits = digits * 10 + (s[i] - '0');
    stop = i;
    if (i == from) return Form::Bad;
  }
  int exponent = 0, exponentDigits = 0;
  bool negative = false;
  if (s[i] == 'E') {
    ++i;
    negative = s[i] == '-';
    if (negative) ++i;
    for (; IsDigit(s[i]); ++i, ++exponentDigits)
      if (exponentDigits < QuickExponentDigitsMax) exponent = exponent * 10 + (s[i] - '0');
    stop = i;
    if (exponentDigits == 0) return Form::Bad;
  }
  if (count > QuickDigitsMax || exponentDigits > QuickExponentDigitsMax) return Form::Slow;
  scale += negative ? -exponent : exponent;
  if (scale < -ExactPowerMax || scale > ExactPowerMax) return Form::Slow;
  const double whole = static_cast<double>(digits);
  v = scale >= 0 ? whole * ExactPowersOfTen[scale] : whole / ExactPowersOfTen[-scale];
  return Form::Quick;
}

// A well-formed decimal through the library's conversion. False when it
// lies beyond the double's range. Kept out of line: the short decimals
// need neither its buffer nor the library.
[[gnu::noinline]] bool ConvertDecimal(const uint8_t* s, int n, double& v) {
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

// The token is the run of number characters, an "E" and "-" after it,
// and the run of number characters after those; the whole run is
// converted, however long: cutting it would change its value. The form
// ends where the token ends, or it is none.
int DecimalLast(const PreparedFormula& p, int first) {
  int e = first;
  while (IsNumberChar(p.Text[e + 1])) ++e;
  if (p.Text[e + 1] == 'E') {
    ++e;
    if (p.Text[e + 1] == '-') ++e;
  }
  while (IsNumberChar(p.Text[e + 1])) ++e;
  return e;
}

}  // namespace

bool ReadHex(const PreparedFormula& p, int first, NumberToken& t) {
  int e = first;
  double v = 0;
  while (IsHexDigit(p.Text[e + 1])) {
    const uint8_t ch = p.Text[++e];
    v = v * 16 + (IsDigit(ch) ? ch - '0' : ch - 'A' + 10);
  }
  t.Last = e;
  if (e == first || !Literal(v, t)) return false;
  t.Type = state::TypeLetter::Integer;
  return true;
}

namespace {

// The one-digit numbers, the commonest, as Literal makes them.
std::array<NumberToken, 10> MakeDigits() {
  std::array<NumberToken, 10> digits{};
  for (int d = 0; d < 10; ++d) Literal(d, digits[d]);
  return digits;
}
const std::array<NumberToken, 10> Digits = MakeDigits();

}  // namespace

bool ReadDecimal(const PreparedFormula& p, int first, NumberToken& t) {
  const uint8_t* s = p.Text + first;
  if (IsDigit(s[0]) && !IsNumberChar(s[1]) && s[1] != 'E') {
    t = Digits[s[0] - '0'];
    t.Last = first;
    return true;
  }
  int stop = 0;
  double v = 0;
  const Form form = ReadForm(s, stop, v);
  // Where the form ends at a character that the token takes no more, the
  // token ends there too (the form takes no character the token does not).
  if (form == Form::Bad || IsNumberChar(s[stop])) {
    t.Last = DecimalLast(p, first);
    return false;
  }
  t.Last = first + stop - 1;
  if (form == Form::Slow && !ConvertDecimal(s, stop, v)) return false;
  return Literal(v, t);
}

}  // namespace compiler
