// The screen coordinate of a sample: the axis' pixel span times the value's
// share of the axis, rounded to the nearest pixel, from the axis' start.
#pragma once
#include <cstdint>

namespace plotting {

// Points are kept within the plot device's coordinates.
constexpr double ScreenPointLimit = 30000.0;

// The nearest whole number to p, halves away from zero, for |p| <= 30000,
// as the library's lround gives it; a NaN (an axis without a span) gives 0,
// the offset's own pixel, which is also where lround's result lands then.
// The conversion drops the fraction, and p - t is exact: for |p| < 1 it is
// p itself, otherwise t and p share a sign and t <= p <= 2t (in magnitude).
inline int NearestWhole(double p) {
  if (p != p) return 0;
  const int t = static_cast<int>(p);
  const double fraction = p - t;
  return t + (fraction >= 0.5) - (fraction <= -0.5);
}

// offset + the nearest whole number to (scale * delta) / span.
inline int16_t ScreenPoint(int offset, int scale, double delta, double span) {
  double p = (scale * delta) / span;
  if (p > ScreenPointLimit) p = ScreenPointLimit;
  if (p < -ScreenPointLimit) p = -ScreenPointLimit;
  return static_cast<int16_t>(offset + NearestWhole(p));
}

}  // namespace plotting
