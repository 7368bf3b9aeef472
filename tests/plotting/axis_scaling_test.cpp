// The axes that the drawing gets for the extremes of its data.
#include <gtest/gtest.h>

#include <cmath>

#include "plotting/axis_scaling.h"

using namespace plotting;

namespace {

struct Axis {
  double lo, hi;
  int divisions;
};

// Ends compared to a billionth of the step: the rounding of the real
// arithmetic may move them in the last digits.
void ExpectAxis(const char* id, const char* which, double lo, double hi, int divisions, const Axis& want, double step) {
  const double tolerance = 1e-9 * step;
  EXPECT_NEAR(lo, want.lo, tolerance) << id << " " << which;
  EXPECT_NEAR(hi, want.hi, tolerance) << id << " " << which;
  EXPECT_EQ(divisions, want.divisions) << id << " " << which;
}

TEST(AxisScaling, RoundedAndTrimmedAxes) {
  struct Case {
    const char* id;
    double lo, hi;
    double niceLo, niceHi, step;
    Axis x, y;
  } cases[] = {
      {"straddling-zero", -3.7, 12.2, -4, 16, 2, {-4, 14, 9}, {-4, 14, 9}},
      {"step-doubled", 0.5, 10.2, 0, 20, 2, {0, 12, 6}, {0, 12, 6}},
      {"x-ends-short", 0, 9.05, 0, 10, 1, {0, 9, 9}, {0, 10, 10}},
      {"half-steps", 1.23, 4.56, 1, 6, 0.5, {1, 5, 8}, {1, 5, 8}},
      {"hundreds", 100, 2000, 0, 2000, 200, {0, 2000, 10}, {0, 2000, 10}},
      {"small", 0.001, 0.0123, 0, 0.02, 0.002, {0, 0.014, 7}, {0, 0.014, 7}},
      {"negative", -7.3, -2.1, -8, 2, 1, {-8, 2, 10}, {-8, -2, 6}},
      // Knife edges: a raw step of exactly 1, 2 or 5 times a power of ten
      // and ends on a multiple of the step keep their 10 divisions.
      {"knife-0-1", 0, 1, 0, 1, 0.1, {0, 1, 10}, {0, 1, 10}},
      {"knife-minus1-1", -1, 1, -1, 1, 0.2, {-1, 1, 10}, {-1, 1, 10}},
      {"knife-0-2", 0, 2, 0, 2, 0.2, {0, 2, 10}, {0, 2, 10}},
      {"knife-4-6", 4, 6, 4, 6, 0.2, {4, 6, 10}, {4, 6, 10}},
      {"knife-1e6-2e6", 1E6, 2E6, 1E6, 2E6, 1E5, {1E6, 2E6, 10}, {1E6, 2E6, 10}},
      {"knife-0-10", 0, 10, 0, 10, 1, {0, 10, 10}, {0, 10, 10}},
      {"knife-minus5-5", -5, 5, -5, 5, 1, {-5, 5, 10}, {-5, 5, 10}},
      // Where the X rule would leave no division the X axis reaches the
      // data's largest X as the Y axis does.
      {"x-top-step-negative", -20, -10.5, -20, -10, 1, {-20, -10, 10}, {-20, -10, 10}},
      {"x-top-step-zero", -10, -1, -10, 0, 1, {-10, 0, 10}, {-10, 0, 10}},
      {"x-within-one-percent", 990, 1000, 990, 1000, 1, {990, 1000, 10}, {990, 1000, 10}},
      {"x-within-one-percent-2000", 1990, 2000, 1990, 2000, 1, {1990, 2000, 10}, {1990, 2000, 10}},
      // A lower end far more than 32767 steps from zero.
      {"far-from-zero", 300000, 300001, 300000, 300001, 0.1, {300000, 300001, 10}, {300000, 300001, 10}},
      {"very-far-from-zero", 1E15, 1E15 + 1, 1E15, 1E15 + 1, 0.1, {1E15, 1E15 + 1, 10}, {1E15, 1E15 + 1, 10}},
  };
  for (const Case& c : cases) {
    double lo = c.lo, hi = c.hi;
    NiceAxis(lo, hi, 10);
    EXPECT_NEAR(lo, c.niceLo, 1e-9 * c.step) << c.id << " nice";
    EXPECT_NEAR(hi, c.niceHi, 1e-9 * c.step) << c.id << " nice";
    double step = 0;
    lo = c.lo, hi = c.hi;
    const int dx = ChooseXAxis(lo, hi, step);
    ExpectAxis(c.id, "x", lo, hi, dx, c.x, c.step);
    EXPECT_NEAR(step, c.step, 1e-9 * c.step) << c.id << " x step";
    lo = c.lo, hi = c.hi;
    const int dy = ChooseYAxis(lo, hi, step);
    ExpectAxis(c.id, "y", lo, hi, dy, c.y, c.step);
  }
}

TEST(AxisScaling, EqualYEndsAreWidened) {
  struct Case {
    const char* id;
    double v;
    Axis y;
    double step;
  } cases[] = {
      {"five", 5, {4, 6, 10}, 0.2},
      {"zero", 0, {-1, 1, 10}, 0.2},
      {"minus-three", -3, {-4, -2, 10}, 0.2},
      {"tiny", 1E-30, {-1, 1, 10}, 0.2},
      // Adding 1 is lost at 1E20: a thousandth of the value each way.
      {"lost-widening", 1E20, {0.999E20, 1.001E20, 10}, 2E16},
      {"lost-widening-negative", -1E20, {-1.001E20, -0.999E20, 10}, 2E16},
  };
  for (const Case& c : cases) {
    double lo = c.v, hi = c.v, step = 0;
    const int dy = ChooseYAxis(lo, hi, step);
    ExpectAxis(c.id, "y", lo, hi, dy, c.y, c.step);
    EXPECT_NEAR(step, c.step, 1e-9 * c.step) << c.id;
  }
}

// Axes that always hold: the step is 1, 2 or 5 times a power of ten, the
// lower end a multiple of it, the ends enclose the data.
TEST(AxisScaling, EveryAxisEnclosesItsDataWithSimpleSteps) {
  const double ends[][2] = {{-1.7E38, 1.7E38}, {2.9E-39, 3E-39},  {-12345.678, -12345.6}, {0.3, 0.30000001},
                            {-1E-20, 1E-20},   {7, 7.0000000001}, {123456789, 987654321}, {-0.75, 0.25}};
  for (const auto& e : ends) {
    for (int which = 0; which < 2; ++which) {
      double lo = e[0], hi = e[1], step = 0;
      const int d = which == 0 ? ChooseXAxis(lo, hi, step) : ChooseYAxis(lo, hi, step);
      SCOPED_TRACE(std::to_string(e[0]) + " .. " + std::to_string(e[1]) + (which == 0 ? " x" : " y"));
      EXPECT_GE(d, 1);
      EXPECT_LE(d, 10);
      EXPECT_GT(hi, lo);
      // Within the knife edge: a billionth of the step or of the end.
      const double edge = 1e-9 * std::max(step, std::fabs(lo));
      EXPECT_LE(lo, e[0] + edge);
      if (which == 1) {
        EXPECT_GE(hi, e[1] - edge);
      }
      const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
      EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 || std::fabs(mantissa - 5) < 1e-6)
          << mantissa;
      const double multiple = lo / step;
      EXPECT_NEAR(multiple, std::round(multiple), 1e-6 * std::max(1.0, std::fabs(multiple)));
    }
  }
}

}  // namespace
