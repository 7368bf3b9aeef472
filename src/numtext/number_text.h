// The one conversion of reals into display text, for the range fields and
// the axis values: whole numbers below 10000, otherwise an engineering form
// with an exponent that is a multiple of 3.
#pragma once
#include <cstdint>
#include <string>

namespace numtext {

std::string RealToText(double x);         // at most 11 characters
void TrimMantissaZeros(std::string& s);   // "10.00E+3" -> "10E+3"

// Internal steps, exposed for their tests.
int16_t EngineeringSplit(double& x);
std::string MantissaText(double m, int16_t e, int decimals);
void TrimSpaces(std::string& s);

}  // namespace numtext
