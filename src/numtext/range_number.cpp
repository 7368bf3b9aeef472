// Reading a range end as the range field holds it.
#include <charconv>
#include <cmath>

#include "numtext/number_text.h"
#include "state/real_range.h"

namespace numtext {

bool ReadRangeNumber(const std::string& text, double& value) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const size_t start = i;
  auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (text[i] == '+' || text[i] == '-') ++i;
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  if (i != text.size()) return false;
  // from_chars reads the checked text the same way whatever the locale; it
  // takes no "+" sign.
  const char* first = text.data() + start + (text[start] == '+' ? 1 : 0);
  double v = 0;
  const std::from_chars_result got = std::from_chars(first, text.data() + text.size(), v);
  if (got.ec == std::errc::result_out_of_range) {
    // Too small for a double (a negative exponent) reads as 0; too large
    // is no number of this program.
    if (text.find("E-") == std::string::npos && text.find("e-") == std::string::npos) return false;
    v = 0;
  } else if (got.ec != std::errc()) {
    return false;
  }
  if (std::fabs(v) > state::Real48Max) return false;
  // Below the smallest real the value is 0, and a typed -0 is 0 as well.
  value = std::fabs(v) < state::Real48Smallest ? 0.0 : v;
  return true;
}

}  // namespace numtext
