// Stand-in until number formatting exists.
#include "numtext/number_text.h"

#include <cstdio>

namespace numtext {

std::string RealToText(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", x);
  return buf;
}
void TrimMantissaZeros(std::string&) {}
int16_t EngineeringSplit(double&) { return 0; }
std::string MantissaText(double, int16_t, int) { return "0"; }
void TrimSpaces(std::string&) {}

}  // namespace numtext
