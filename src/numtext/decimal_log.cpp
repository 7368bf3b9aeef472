#include "numtext/decimal_log.h"

#include <charconv>
#include <cmath>
#include <string>

namespace numtext {

namespace {
constexpr double WholeSnap = 1e-9;
}

double DecimalLog(double v) {
  const double r = std::log10(v);
  const double j = std::round(r);
  return std::fabs(r - j) < WholeSnap ? j : r;
}

double PowerOfTen(int e) {
  // Reading "1E<e>" is correctly rounded, which repeated multiplication and
  // exp(ln 10 * e) are not.
  const std::string text = "1e" + std::to_string(e);
  double p = e > 0 ? HUGE_VAL : 0.0;  // beyond the range of the real
  std::from_chars(text.data(), text.data() + text.size(), p);
  return p;
}

}  // namespace numtext
