// Reals as the user sees them in the range fields and at the axis ends, and
// the numbers the range fields accept.
#include <gtest/gtest.h>

#include <cmath>

#include "numtext/number_text.h"

using namespace numtext;

namespace {

// Runs tables of named cases through the number functions; each failure message carries the case's
// id or its quoted text, and the EXPECT checks let the loop go on to the next case. RealToText is
// followed by TrimMantissaZeros on the same string, so the second check rests on what the first
// call produced. EngineeringSplit, the two trimming functions and ReadRangeNumber hand results
// back through an argument, so those cases work on a fresh local variable.
TEST(RealToText, TextsAndTheirAxisForm) {
  struct Case {
    const char* id;
    double x;
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"zero", 0, "0", "0"},
      {"ten", 10, "10", "10"},
      {"minus-three", -3, "-3", "-3"},
      {"sixty-four", 64, "64", "64"},
      {"near-two", 2.0004, "2", "2"},
      {"near-ten", 9.9996, "10", "10"},
      {"near-1235", 1234.5, "1235", "1235"},
      {"near-9999", 9999.4, "9999", "9999"},
      {"near-limit", 9999.6, "10000", "10000"},
      {"half", 0.5, "0.500", "0.500"},
      {"minus-half", -0.5, "-0.500", "-0.500"},
      {"one-and-half", 1.5, "1.500", "1.500"},
      {"pi", 3.14159265, "3.142", "3.142"},
      {"two-decimals", 42.42, "42.42", "42.42"},
      {"limit", 10000, "10.00E+3", "10E+3"},
      {"12346", 12346, "12.35E+3", "12.35E+3"},
      {"one-decimal", 99995, "100.0E+3", "100E+3"},
      {"250000", 250000, "250.0E+3", "250E+3"},
      {"exponent-kept", 999960, "1000.0E+3", "1000E+3"},
      {"123456789", 123456789, "123.5E+6", "123.5E+6"},
      {"minus-725e6", -725000000, "-725.0E+6", "-725E+6"},
      {"0.0999", 0.0999, "99.90E-3", "99.9E-3"},
      {"0.05", 0.05, "50.00E-3", "50E-3"},
      {"0.005", 0.005, "5.000E-3", "5E-3"},
      {"0.0005", 0.0005, "0.500E-3", "0.5E-3"},
      {"minus-0.000123", -0.000123, "-0.123E-3", "-0.123E-3"},
      {"0.00005", 0.00005, "50.00E-6", "50E-6"},
      {"3.3e-8", 3.3E-8, "33.00E-9", "33E-9"},
      // Exact powers of ten stay in their own decade.
      {"1e6", 1E6, "1.000E+6", "1E+6"},
      {"1e9", 1E9, "1.000E+9", "1E+9"},
      {"minus-1e12", -1E12, "-1.000E+12", "-1E+12"},
      {"0.1", 0.1, "0.100", "0.100"},
      {"1e-3", 0.001, "1.000E-3", "1E-3"},
      {"1e-36", 1E-36, "1.000E-36", "1E-36"},
      // A decimal tie in the mantissa rounds away from zero.
      {"tie-12345", 12345, "12.35E+3", "12.35E+3"},
      {"tie-minus-10005", -10005, "-10.01E+3", "-10.01E+3"},
      {"tie-binary", 0.0625E-3, "62.50E-6", "62.5E-6"},
      {"tie-whole", 2.5, "2.500", "2.500"},
      {"whole-negative-half-up", -9999.5, "-10000", "-10000"},
  };
  for (const Case& c : cases) {
    // The unrounded value picks the form, and rounding comes afterwards: 9999.6 gives "10000", yet
    // 10000 itself gives "10.00E+3". Likewise 999960 stays with E+3 and rounds up to "1000.0E+3"
    // instead of moving on to E+6.
    std::string s = RealToText(c.x);
    EXPECT_EQ(s, c.text) << c.id;
    // Changes s in place, so it must follow the check of the full text.
    TrimMantissaZeros(s);
    EXPECT_EQ(s, c.trimmed) << c.id;
  }
}

// Eleven is a sign, four digits, point, one decimal, E, exponent sign and two exponent digits, as
// in "-1000.0E+33". A three-digit exponent would need twelve, so E+303 loses its last digit.
TEST(RealToText, LongestTextsHaveElevenCharacters) {
  struct Case {
    const char* id;
    double x;
    const char* text;
  } cases[] = {
      {"below-minus-1e36", -999.96E33, "-1000.0E+33"},
      {"real-maximum", -1.7014118346015974e38, "-170.1E+36"},
      {"real-minimum", -2.938735877055719e-39, "-2.939E-39"},
      {"wide-exponent-cut", -999.96E303, "-1000.0E+30"},
  };
  for (const Case& c : cases) {
    const std::string s = RealToText(c.x);
    EXPECT_EQ(s, c.text) << c.id;
    EXPECT_LE(s.size(), 11u) << c.id;
  }
}

// The exponent is a multiple of three and x becomes the mantissa. Tenths stay below one without an
// exponent (0.45 is 0.45 and 0), while 0.045 becomes 45 and -3. A value a hair below 1E6 already
// counts as exponent 6.
TEST(EngineeringSplit, MantissaAndExponentByDecade) {
  struct Case {
    const char* id;
    double x;
    double mantissa;
    int exponent;
  } cases[] = {
      {"zero", 0, 0, 0},
      {"units", 4.5, 4.5, 0},
      {"tens", 45, 45, 0},
      {"hundreds", 450, 450, 0},
      {"thousands", 4500, 4.5, 3},
      {"tenths", 0.45, 0.45, 0},
      {"hundredths", 0.045, 45, -3},
      {"thousandths", 0.0045, 4.5, -3},
      {"ten-thousandths", 0.00045, 0.45, -3},
      {"negative", -45000, -45, 3},
      {"power-of-ten", 1E6, 1, 6},
      {"just-below-power", 999999.9999999, 0.9999999999999, 6},
  };
  for (const Case& c : cases) {
    // A copy, because the call replaces its argument with the mantissa checked next.
    double x = c.x;
    EXPECT_EQ(EngineeringSplit(x), c.exponent) << c.id;
    // The tolerance scales with the mantissa, so for zero it is zero and the result must be exact.
    EXPECT_NEAR(x, c.mantissa, 1e-12 * std::fabs(c.mantissa)) << c.id;
  }
}

// A carry widens the mantissa and leaves the exponent alone: 99.96 with one decimal and exponent 3
// gives "100.0E+3". A zero mantissa is plain "0" whatever decimals are asked for, and exponent 0
// is not written.
TEST(MantissaText, DecimalsSignAndExponent) {
  struct Case {
    const char* id;
    double m;
    int e;
    int decimals;
    const char* text;
  } cases[] = {
      {"three", 1.2344, 0, 3, "1.234"},
      {"binary-tie-up", 0.0625, 0, 3, "0.063"},
      {"binary-tie-negative", -0.0625, 0, 3, "-0.063"},
      {"binary-tie-two", 2.125, 0, 2, "2.13"},
      {"carry", 9.9996, 0, 3, "10.000"},
      {"carry-one", 99.96, 3, 1, "100.0E+3"},
      {"zero", 0, 0, 2, "0"},
      {"zero-no-exponent-sign", 0, 0, 1, "0"},
      {"positive-exponent", 5, 6, 3, "5.000E+6"},
      {"negative-exponent", 5, -9, 3, "5.000E-9"},
      {"cut-to-eleven", -1000, 300, 1, "-1000.0E+30"},
  };
  for (const Case& c : cases) EXPECT_EQ(MantissaText(c.m, static_cast<int16_t>(c.e), c.decimals), c.text) << c.id;
}

TEST(TrimSpaces, BothEnds) {
  struct Case {
    const char* id;
    const char* in;
    const char* out;
  } cases[] = {
      {"front", "  1.500", "1.500"},  {"back", "0.5  ", "0.5"}, {"both", " -3 ", "-3"},
      {"inner-kept", " 1 2 ", "1 2"}, {"blank", "   ", ""},     {"none", "42", "42"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    TrimSpaces(s);
    EXPECT_EQ(s, c.out) << c.id;
  }
}

// When every decimal is a zero the point goes too, so "10.00E+3" becomes "10E+3". Text without an
// E stays as it is, which keeps "1000" from shrinking.
TEST(TrimMantissaZeros, OnlyBeforeTheExponent) {
  struct Case {
    const char* id;
    const char* in;
    const char* out;
  } cases[] = {
      {"plain-kept", "0.500", "0.500"},
      {"all-zeros", "10.00E+3", "10E+3"},
      {"some-zeros", "12.50E-3", "12.5E-3"},
      {"no-zeros", "12.35E+3", "12.35E+3"},
      {"whole", "1000", "1000"},
      {"exponent-zero-kept", "1.000E+30", "1E+30"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    TrimMantissaZeros(s);
    EXPECT_EQ(s, c.out) << c.id;
  }
}

// Leading spaces are accepted, but a trailing space or a tab is not, and a point needs digits on
// both sides. Too large a number is refused (1.7E38 passes, 1.8E38 does not), while too small a
// one reads as 0.
TEST(RangeNumber, ReadingRule) {
  struct Case {
    const char* text;
    bool valid;
    double value;
  } cases[] = {
      {"0", true, 0},      {"-2.5", true, -2.5},      {"10", true, 10},         {"1E3", true, 1000},
      {"1e3", true, 1000}, {"12.35E+3", true, 12350}, {"50.00E-3", true, 0.05}, {"+7", true, 7},
      {"  5", true, 5},    {"-0", true, 0},           {"007", true, 7},         {"1E-200", true, 0},
      {"1e-999", true, 0}, {"1.7E38", true, 1.7e38},  {".5", false, 0},         {"5.", false, 0},
      {"1,5", false, 0},   {"2 3", false, 0},         {"", false, 0},           {"   ", false, 0},
      {"abc", false, 0},   {"-", false, 0},           {"+-1", false, 0},        {"1E", false, 0},
      {"1E+", false, 0},   {"E3", false, 0},          {"1e3.5", false, 0},      {"5 ", false, 0},
      {"1.5.5", false, 0}, {"0x10", false, 0},        {"1.8E38", false, 0},     {"9E999", false, 0},
      {"inf", false, 0},   {"nan", false, 0},         {"1d3", false, 0},        {"\t5", false, 0},
  };
  for (const Case& c : cases) {
    // A start value that no valid case expects, so a refused text can be seen to leave v
    // untouched.
    double v = 123;
    EXPECT_EQ(ReadRangeNumber(c.text, v), c.valid) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(v, c.valid ? c.value : 123) << '"' << c.text << '"';
    if (c.valid && c.value == 0) {
      // The comparison above takes -0 and 0 as equal, so the sign needs its own check for texts
      // such as "-0".
      EXPECT_FALSE(std::signbit(v)) << '"' << c.text << "\" reads as -0";
    }
  }
}

}  // namespace
