#include "compiler/tokens.h"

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
// what the decimal conversion accepts, and nothing else (a leading "."
// stands for "0."). In the same pass, a decimal of at most 15 digits
// whose power of ten a double holds exactly is worked out as the digits
// as a whole number times or divided by that power: one rounding, as the
// decimal conversion rounds. Slow: well formed, but for the library.
Form ReadForm(const uint8_t* s, int n, double& v) {
  uint64_t digits = 0;
  int count = 0, scale = 0, i = 0;
  for (; i < n && IsDigit(s[i]); ++i, ++count) digits = digits * 10 + (s[i] - '0');
  if (i == 0 && s[0] != '.') return Form::Bad;
  if (i < n && s[i] == '.') {
    const int from = ++i;
    for (; i < n && IsDigit(s[i]); ++i, ++count, --scale) digits = digits * 10 + (s[i] - '0');
    if (i == from) return Form::Bad;
  }
  int exponent = 0, exponentDigits = 0;
  bool negative = false;
  if (i < n && s[i] == 'E') {
    ++i;
    negative = i < n && s[i] == '-';
    if (negative) ++i;
    for (; i < n && IsDigit(s[i]); ++i, ++exponentDigits)
      if (exponentDigits < QuickExponentDigitsMax) exponent = exponent * 10 + (s[i] - '0');
    if (exponentDigits == 0) return Form::Bad;
  }
  if (i != n) return Form::Bad;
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

// The whole run is converted, however long: cutting it would change its value.
bool ReadDecimal(const PreparedFormula& p, int first, NumberToken& t) {
  int e = first;
  while (IsNumberChar(p.Text[e + 1])) ++e;
  if (p.Text[e + 1] == 'E') {
    ++e;
    if (p.Text[e + 1] == '-') ++e;
  }
  while (IsNumberChar(p.Text[e + 1])) ++e;
  t.Last = e;
  const uint8_t* s = p.Text + first;
  const int n = e - first + 1;
  double v = 0;
  const Form form = ReadForm(s, n, v);
  if (form == Form::Bad || (form == Form::Slow && !ConvertDecimal(s, n, v))) return false;
  return Literal(v, t);
}

}  // namespace compiler
