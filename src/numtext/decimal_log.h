// The decimal logarithm and the powers of ten that number formatting and
// axis scaling share, so that both put a value at an exact power of ten
// into the decade a user expects.
#pragma once

namespace numtext {

// log10(v) for v > 0; a result within 1e-9 of a whole number is that whole
// number (log10 of 1E6 or 0.1 can come out a hair off).
double DecimalLog(double v);

// The double nearest to 10^e.
double PowerOfTen(int e);

}  // namespace numtext
