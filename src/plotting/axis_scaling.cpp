#include "plotting/axis_scaling.h"

#include <algorithm>
#include <cmath>

#include "numtext/decimal_log.h"

namespace plotting {

namespace {

// How far a computed value may lie off a threshold, relative to its size,
// and still count as on it: the logarithms, powers and quotients below
// come out a few units in the last place off an exact 1, 2, 5 or multiple.
constexpr double Knife = 1e-9;
constexpr double XTrimRatio = 0.99;

// floor(q), except that a q within the knife edge of a whole number is
// that number. Wide enough for the narrowest range far from zero.
int64_t StepMultiple(double q) {
  constexpr double Widest = 9e18;  // beyond any axis of reals; keeps the conversion defined
  if (!(std::fabs(q) < Widest)) return 0;
  const double j = std::round(q);
  return std::fabs(q - j) < Knife * std::max(1.0, std::fabs(q)) ? static_cast<int64_t>(j)
                                                                : static_cast<int64_t>(std::floor(q));
}

// The next value of the series 1, 2, 5, 10 at or above m.
double RaiseToSeries(double m) {
  if (m > 5 * (1 + Knife)) return 10;
  if (m > 2 * (1 + Knife)) return 5;
  if (m > 1 + Knife) return 2;
  return 1;
}

// Equal ends are widened by 1 each way; where that is lost in the real's
// precision (1E20 + 1 = 1E20) by a thousandth of the value instead.
void WidenEqualEnds(double& lo, double& hi) {
  const double v = lo;
  hi = v + 1;
  lo = v - 1;
  if (hi == lo) {
    hi = v + std::fabs(v) / 1000;
    lo = v - std::fabs(v) / 1000;
  }
}

// Trims the top while the axis without its last step still reaches top.
uint8_t TrimToReach(double top, double step, double& hi) {
  uint8_t divisions = AxisDivisions;
  while (divisions > 1 && top + step < hi - Knife * std::fabs(step)) {
    hi -= step;
    --divisions;
  }
  return divisions;
}

}  // namespace

void NiceAxis(double& lo, double& hi, uint8_t n) {
  if (!(hi > lo)) {
    lo = std::min(lo, hi);
    hi = lo;
    WidenEqualEnds(lo, hi);
  }
  double L = numtext::DecimalLog((hi - lo) / n);
  if (!std::isfinite(L)) L = 0;  // a span beyond the reals: keep the conversions defined
  int E = static_cast<int>(std::trunc(L));
  L -= E;
  if (L < 0) {
    L += 1;
    --E;
  }
  double m = L == 0 ? 1 : std::exp(std::log(10.0) * L);
  m = RaiseToSeries(m);
  if (m == 10) {
    m = 1;
    ++E;
  }
  const double p = numtext::PowerOfTen(E);
  lo /= p;
  hi /= p;
  int64_t k = StepMultiple(lo / m);
  if ((n + static_cast<double>(k)) * m < hi - Knife * std::max(1.0, std::fabs(hi))) {
    m *= 2;
    if (m == 4) m = 5;
  }
  k = StepMultiple(lo / m);
  lo = (p * m) * static_cast<double>(k);
  hi = ((n * m) * p) + lo;
}

uint8_t ChooseXAxis(double& lo, double& hi, double& step) {
  const double top = hi;
  NiceAxis(lo, hi, AxisDivisions);
  const double rounded = hi;
  step = (hi - lo) / AxisDivisions;
  // Trim while the axis ends above 0.99 of (top + step). Where that would
  // leave no division (a range within about one per cent below its upper
  // end, or top + step at or below zero) the axis is trimmed to reach top.
  const double limit = top + step;
  uint8_t divisions = AxisDivisions;
  if (limit != 0) {
    for (;;) {
      if (!(hi / limit > XTrimRatio)) return divisions;
      if (divisions == 1) break;
      hi -= step;
      --divisions;
    }
  }
  hi = rounded;
  return TrimToReach(top, step, hi);
}

uint8_t ChooseYAxis(double& lo, double& hi, double& step) {
  if (lo == hi) WidenEqualEnds(lo, hi);
  const double top = hi;
  NiceAxis(lo, hi, AxisDivisions);
  step = (hi - lo) / AxisDivisions;
  return TrimToReach(top, step, hi);
}

}  // namespace plotting
