#include "numtext/number_text.h"

#include <charconv>
#include <cmath>

#include "numtext/decimal_log.h"

namespace numtext {

namespace {

constexpr double WholeLimit = 10000;
constexpr double WholeTolerance = 0.0005;
constexpr double ThreeDecimalLimit = 9.999;
constexpr double TwoDecimalLimit = 99.99;
constexpr size_t MaxTextLength = 11;

// Adds one unit in the last place of a text of decimal digits with at most
// one point in it ("9.99" -> "10.00"); the point keeps its place from the
// right.
void RoundUpDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// |m| with exactly `decimals` digits after the point, halves rounded away
// from zero. The rounding works on the shortest decimal text that reads
// back as m, so 12.345 (whose binary value lies a hair below) and the exact
// binary tie 0.0625 both round up, as the number the user sees suggests.
std::string FixedDigits(double m, int decimals) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(m), std::chars_format::fixed);
  std::string whole(buf, res.ptr);
  std::string fraction;
  if (const size_t point = whole.find('.'); point != std::string::npos) {
    fraction = whole.substr(point + 1);
    whole.resize(point);
  }
  const bool up = fraction.size() > static_cast<size_t>(decimals) && fraction[decimals] >= '5';
  fraction.resize(static_cast<size_t>(decimals), '0');
  std::string digits = whole + "." + fraction;
  if (up) RoundUpDigits(digits);
  return digits;
}

bool AllZeroDigits(const std::string& digits) { return digits.find_first_not_of("0.") == std::string::npos; }

}  // namespace

int16_t EngineeringSplit(double& x) {
  if (x == 0 || !std::isfinite(x)) return 0;
  const bool negative = x < 0;
  const double L = DecimalLog(std::fabs(x));
  const int k = static_cast<int>(std::floor(L));
  int g = k % 3;  // the sign of k
  if (g == -2) g = 1;
  const int e = k - g;
  // The mantissa is |x| / 10^e; scaling by the nearest power of ten keeps
  // it as close to the decimal number the user sees as the real allows.
  double m = e >= 0 ? std::fabs(x) / PowerOfTen(e) : std::fabs(x) * PowerOfTen(-e);
  x = negative ? -m : m;
  return static_cast<int16_t>(e);
}

std::string MantissaText(double m, int16_t e, int decimals) {
  std::string s;
  if (m == 0 || !std::isfinite(m)) {
    s = "0";
  } else {
    const std::string digits = FixedDigits(m, decimals);
    s = (m < 0 && !AllZeroDigits(digits) ? "-" : "") + digits;
  }
  if (e != 0) {
    std::string t = std::to_string(e);
    if (t[0] != '-') t.insert(t.begin(), '+');
    s += "E" + t;
  }
  TrimSpaces(s);
  if (s.size() > MaxTextLength) s.resize(MaxTextLength);
  return s;
}

void TrimSpaces(std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) {
    s.clear();
    return;
  }
  s.erase(0, first);
  s.erase(s.find_last_not_of(' ') + 1);
}

std::string RealToText(double x) {
  if (std::fabs(x) < WholeLimit && x != 0) {
    const long r = std::lround(x);
    if (std::fabs((x - static_cast<double>(r)) / x) < WholeTolerance) return std::to_string(r);
  }
  double m = x;
  const int16_t e = EngineeringSplit(m);
  const double a = std::fabs(m);
  const int decimals = a <= ThreeDecimalLimit ? 3 : a <= TwoDecimalLimit ? 2 : 1;
  return MantissaText(m, e, decimals);
}

void TrimMantissaZeros(std::string& s) {
  for (size_t at = s.find("0E"); at != std::string::npos; at = s.find("0E")) s.erase(at, 1);
  if (const size_t at = s.find(".E"); at != std::string::npos) s.erase(at, 1);
}

}  // namespace numtext
