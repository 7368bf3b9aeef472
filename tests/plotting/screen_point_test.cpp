// The screen point of a sample, rounded without the library: the same
// pixel as offset + lround of the clamped quotient, over every value the
// rounding can meet that sits near a half, and over the plot pass' own axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "plotting/screen_point.h"

using plotting::NearestWhole;
using plotting::ScreenPoint;

namespace {

int16_t LibraryScreenPoint(int offset, int scale, double delta, double span) {
  const double p = std::clamp((scale * delta) / span, -30000.0, 30000.0);
  return static_cast<int16_t>(offset + std::lround(p));
}

// Every half and its neighbours on both sides, every whole number and its
// neighbours, across the clamped range: where a rounding that differs from
// the library's would show.
TEST(ScreenPoint, RoundsAsTheLibraryNearEveryHalfAndWholeNumber) {
  int wrong = 0;
  for (int k = -30000; k <= 30000; ++k)
    for (const double base : {k - 0.5, static_cast<double>(k)}) {
      const double near[] = {std::nextafter(base, -1e9), base, std::nextafter(base, 1e9)};
      for (const double p : near)
        if (std::fabs(p) <= 30000 && NearestWhole(p) != std::lround(p) && ++wrong <= 5)
          ADD_FAILURE() << "p = " << p << ": " << NearestWhole(p) << " instead of " << std::lround(p);
    }
  EXPECT_EQ(wrong, 0);
}

// A fine grid of the whole range, both zeros among it.
TEST(ScreenPoint, RoundsAsTheLibraryOnAGridOfSixtyFourthsAndAtZero) {
  int wrong = 0;
  for (int32_t i = -30000 * 64; i <= 30000 * 64; ++i) {
    const double p = i / 64.0;
    if (NearestWhole(p) != std::lround(p) && ++wrong <= 5)
      ADD_FAILURE() << "p = " << p << ": " << NearestWhole(p) << " instead of " << std::lround(p);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(NearestWhole(-0.0), 0);
  EXPECT_EQ(NearestWhole(0.49999999999999994), 0);
  EXPECT_EQ(NearestWhole(-0.49999999999999994), 0);
}

// The plot pass' quotients: the frame's width 521 and height -421 on a
// 640 x 480 screen (and the 350-line screen's -307), values anywhere on
// and far beyond the axis, spans from tiny to huge; the quotient passes the
// clamp at both ends.
TEST(ScreenPoint, GivesTheLibrarysPixelForTheQuotientsOfThePlotPass) {
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> share(-0.2, 1.2);
  std::uniform_int_distribution<int> exponent(-40, 40);
  const struct {
    const char* id;
    int offset, scale;
  } axes[] = {{"x", 79, 521}, {"y", 450, -421}, {"y350", 328, -307}};
  int wrong = 0;
  for (const auto& a : axes)
    for (int i = 0; i < 400000; ++i) {
      const double span = std::ldexp(1.0 + share(random), exponent(random));
      // Shares on the axis, and now and then far beyond it.
      const double delta = span * (i % 16 == 0 ? share(random) * 1e6 : share(random));
      if (ScreenPoint(a.offset, a.scale, delta, span) != LibraryScreenPoint(a.offset, a.scale, delta, span) &&
          ++wrong <= 5)
        ADD_FAILURE() << a.id << ": delta " << delta << " span " << span;
    }
  EXPECT_EQ(wrong, 0);
}

// Quotients that are no number or infinite: an axis without a span puts
// the point at the axis' start; an infinite quotient stops at the clamp.
TEST(ScreenPoint, ExtremeQuotients) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* id;
    double delta, span;
    int16_t point;
  } cases[] = {
      {"no-span", 0, 0, 450},
      {"both-infinite", inf, inf, 450},
      {"overflow-up", 1.7e308, 1.0, 450 - 30000},
      {"overflow-down", -1.7e308, 1.0, 450 + 30000},
      {"infinite-span", 5, inf, 450},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenPoint(450, -421, c.delta, c.span), c.point) << c.id;
}

}  // namespace
