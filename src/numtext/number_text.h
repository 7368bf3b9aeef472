// The one conversion of reals into display text, for the range fields and
// the axis values: whole numbers below 10000, otherwise an engineering form
// with an exponent that is a multiple of 3; and the reading of a range end.
#pragma once
#include <cstdint>
#include <string>

namespace numtext {

std::string RealToText(double x);        // at most 11 characters
void TrimMantissaZeros(std::string& s);  // "10.00E+3" -> "10E+3"

// Reads a range end as the user typed it: optional leading blanks, an
// optional sign, digits, optionally "." and digits, optionally "E" or "e"
// and a signed whole number, nothing after. False (value unchanged) for any
// other text and for a magnitude beyond the program's largest real.
bool ReadRangeNumber(const std::string& text, double& value);

// Internal steps, exposed for their tests.
int16_t EngineeringSplit(double& x);
std::string MantissaText(double m, int16_t e, int decimals);
void TrimSpaces(std::string& s);

}  // namespace numtext
