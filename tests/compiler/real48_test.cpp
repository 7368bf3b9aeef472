// The 6-byte real of compiled code: bytes as the code holds them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "compile_kit.h"
#include "compiler/code_items.h"
#include "compiler/real48.h"

namespace {

using compiler_test::RealHex;

// The first byte after the 80 marker is the exponent plus 129, then come 39 fraction bits, lowest
// byte first, with the sign in the top bit of the last byte. The leading 1 is not stored. Ten is
// 1.25 * 2^3, so its exponent byte is 3 + 129 = 132 = 84 and the quarter sets 20 in the last byte.
TEST(Real48, EncodesTheDocumentedBytes) {
  struct Case {
    const char* id;
    double value;
    const char* bytes;
  } cases[] = {
      {"one", 1.0, "80 81 00 00 00 00 00"},
      {"minus-128", -128.0, "80 88 00 00 00 00 80"},
      {"ten", 10.0, "80 84 00 00 00 00 20"},
      {"two-and-a-half", 2.5, "80 82 00 00 00 00 20"},
      {"pi-rounds-to-40-bits", std::numbers::pi, "80 82 21 A2 DA 0F 49"},
      {"pi-of-the-code", compiler::Pi48, "80 82 21 A2 DA 0F 49"},
      {"zero", 0.0, "80 00 00 00 00 00 00"},
      {"below-2^-128-is-zero", std::ldexp(1.0, -129), "80 00 00 00 00 00 00"},
      {"smallest", std::ldexp(1.0, -128), "80 01 00 00 00 00 00"},
      {"largest", state::Real48Max, "80 FF FF FF FF FF 7F"},
      // 1 + 2^-40 lies halfway between two 39-bit fractions.
      {"below-half-rounds-down", 1.0 + std::ldexp(1.0, -40) - std::ldexp(1.0, -45), "80 81 00 00 00 00 00"},
      {"above-half-rounds-up", 1.0 + std::ldexp(1.0, -40) + std::ldexp(1.0, -45), "80 81 01 00 00 00 00"},
      {"carry-into-exponent", 2.0 - std::ldexp(1.0, -41), "80 82 00 00 00 00 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealHex(c.value), c.bytes) << c.id;
}

TEST(Real48, RefusesWhatLiesBeyondTheLargest) {
  // The power 2^127 would need the exponent byte 127 + 129 = 256, one more than a byte holds.
  const double cases[] = {state::Real48Max * 1.0000001, INFINITY, -INFINITY, NAN, std::ldexp(1.0, 127)};
  for (double v : cases) {
    uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(compiler::EncodeReal48(v, bytes)) << v;
    EXPECT_EQ(bytes[0], 1) << v << ": bytes left as they were";
  }
}

// A real has at most 40 significant bits, which a double holds exactly, so the comparisons need no
// tolerance. An exponent byte of 0 means zero whatever the other bytes hold.
TEST(Real48, DecodesExactly) {
  struct Case {
    const char* id;
    uint8_t bytes[6];
    double value;
  } cases[] = {
      {"pi", {0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49}, 3.1415926535883045},
      {"minus-128", {0x88, 0, 0, 0, 0, 0x80}, -128.0},
      {"zero-exponent-ignores-fraction", {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0.0},
      {"last-fraction-bit", {0x81, 0x01, 0, 0, 0, 0}, 1.0 + std::ldexp(1.0, -39)},
  };
  for (const Case& c : cases) EXPECT_EQ(compiler::DecodeReal48(c.bytes), c.value) << c.id;
  EXPECT_EQ(compiler::Pi48, 3.1415926535883045);
}

// What the encoder makes of a value, decoded again: the value as the code
// holds it, rounded to 39 fraction bits.
TEST(Real48, RoundTripsThroughTheEncoder) {
  // Values under this are not rounded up to it but become zero, even the double right next to it.
  const double smallest = state::Real48Smallest;
  // Halves round away from zero and not to even: 1 + ulp1 / 2 becomes 1 + ulp1, although the
  // fraction of 1 is the even neighbour. Near the largest real one unit is 2^(126 - 39) = 2^87, so
  // taking off 2^80 rounds back to the largest.
  const double ulp1 = std::ldexp(1.0, -39);  // one unit of the fraction at 1
  struct Case {
    const char* id;
    double value;
    double held;
  } cases[] = {
      {"zero", 0.0, 0.0},
      {"minus-zero-is-zero", -0.0, 0.0},
      {"one", 1.0, 1.0},
      {"minus-128", -128.0, -128.0},
      {"tenth-rounds", 0.1, 0x1.999999999Ap-4},
      {"smallest", smallest, smallest},
      {"minus-smallest", -smallest, -smallest},
      {"below-smallest-is-zero", std::nextafter(smallest, 0.0), 0.0},
      {"minus-below-smallest-is-zero", -std::ldexp(1.0, -129), 0.0},
      {"largest", state::Real48Max, state::Real48Max},
      {"minus-largest", -state::Real48Max, -state::Real48Max},
      {"just-below-largest-rounds-to-it", state::Real48Max - std::ldexp(1.0, 80), state::Real48Max},
      {"pi", std::numbers::pi, compiler::Pi48},
      {"below-half-rounds-down", 1.0 + ulp1 / 2 - std::ldexp(1.0, -45), 1.0},
      {"half-rounds-away-from-zero", 1.0 + ulp1 / 2, 1.0 + ulp1},
      {"above-half-rounds-up", 1.0 + ulp1 / 2 + std::ldexp(1.0, -45), 1.0 + ulp1},
      {"minus-rounds-as-plus", -(1.0 + ulp1 / 2 + std::ldexp(1.0, -45)), -(1.0 + ulp1)},
      {"carry-into-the-exponent", 2.0 - ulp1 / 4, 2.0},
      {"whole-numbers-exact", 2147483647.0, 2147483647.0},
  };
  for (const Case& c : cases) {
    uint8_t bytes[compiler::Real48Bytes];
    ASSERT_TRUE(compiler::EncodeReal48(c.value, bytes)) << c.id;
    const double held = compiler::DecodeReal48(bytes);
    EXPECT_EQ(held, c.held) << c.id;
    // Minus zero compares equal to zero, so the sign needs its own check.
    EXPECT_EQ(std::signbit(held), std::signbit(c.held)) << c.id;
  }
}

// Every 6-byte real, over all exponents and both signs with fractions from
// the ends and the middle of their range, decodes to (1 + f / 2^39) *
// 2^(e - 129) and encodes back to its own bytes.
TEST(Real48, EveryRealDecodesToItsValueAndEncodesBack) {
  // All of these stay below 2^39, which leaves the top bit of the last byte free for the sign.
  const uint64_t fractions[] = {0, 1, 0x55AA55AA55, 0x4000000000, (uint64_t{1} << 39) - 1};
  // Exponent 0 is left out because it decodes to zero for all fractions and so could not give its
  // own bytes back.
  for (int e = 1; e <= 255; ++e)
    for (uint64_t f : fractions)
      for (bool negative : {false, true}) {
        uint8_t bytes[compiler::Real48Bytes] = {static_cast<uint8_t>(e)};
        for (int i = 0; i < 5; ++i) bytes[1 + i] = static_cast<uint8_t>(f >> (8 * i));
        if (negative) bytes[5] |= 0x80;
        // For e = 130 and f = 2^38 this is (1 + 0.5) * 2^1 = 3.
        const double magnitude = std::ldexp(1.0 + std::ldexp(static_cast<double>(f), -39), e - 129);
        const double value = compiler::DecodeReal48(bytes);
        ASSERT_EQ(value, negative ? -magnitude : magnitude) << "e " << e << " f " << f << " " << negative;
        uint8_t again[compiler::Real48Bytes];
        ASSERT_TRUE(compiler::EncodeReal48(value, again)) << value;
        for (int i = 0; i < compiler::Real48Bytes; ++i) ASSERT_EQ(again[i], bytes[i]) << value << " byte " << i;
      }
}

// The encoder works on the double's bits; it rounds as the arithmetic
// does: the magnitude as m * 2^e with m in [0.5, 1), m * 2^40 rounded to
// the nearest whole number, halves away from zero.
TEST(Real48, EncodesAsTheArithmeticRounds) {
  auto reference = [](double v, uint8_t bytes[6]) {
    if (!std::isfinite(v)) return false;
    const double a = std::fabs(v);
    for (int i = 0; i < 6; ++i) bytes[i] = 0;
    if (a < state::Real48Smallest) return true;
    int e2;
    const double m = std::frexp(a, &e2);
    uint64_t mant = static_cast<uint64_t>(std::llround(std::ldexp(m, 40)));
    // Rounding up from just below 1 gives 2^40, one bit too many. Halving it and raising the
    // exponent keeps the value and brings the number back to 40 bits.
    if (mant == (uint64_t{1} << 40)) {
      mant >>= 1;
      ++e2;
    }
    // The exponent is tested after the carry, since rounding alone can push a value past the
    // largest real. The 1 is taken off because frexp puts the magnitude in [0.5, 1) while the real
    // counts from 1: for 1.0, e2 is 1 and the byte is 129.
    if (e2 - 1 + 129 > 255) return false;
    // Removes the leading 1, which the real implies and does not store.
    const uint64_t f = mant - (uint64_t{1} << 39);
    bytes[0] = static_cast<uint8_t>(e2 - 1 + 129);
    for (int i = 0; i < 5; ++i) bytes[1 + i] = static_cast<uint8_t>(f >> (8 * i));
    bytes[5] = static_cast<uint8_t>((bytes[5] & 0x7F) | (std::signbit(v) ? 0x80 : 0));
    return true;
  };
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                state::Real48Max,
                                -state::Real48Max,
                                std::nextafter(state::Real48Max, INFINITY),
                                state::Real48Smallest,
                                std::nextafter(state::Real48Smallest, 0.0),
                                5e-324,
                                1e300,
                                1e-300};
  // A fixed seed gives the same values on each run, so a failure can be repeated.
  uint64_t seed = 99;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    // Exponents around the real's range, and every pattern of low bits.
    const uint64_t bits = (seed & 0x800FFFFFFFFFFFFFu) | (uint64_t{(seed >> 52) % 300 + 1023 - 150} << 52);
    values.push_back(std::bit_cast<double>(bits));
    values.push_back(std::bit_cast<double>(bits | 0xFFF));  // at and past the rounding point
    // A double has 52 fraction bits and the real 39, so 13 bits are dropped. Clearing them and
    // setting the highest, 1000, makes an exact half, which random bits would seldom hit.
    values.push_back(std::bit_cast<double>((bits & ~uint64_t{0x1FFF}) | 0x1000));
  }
  for (double v : values) {
    uint8_t got[6] = {1, 2, 3, 4, 5, 6}, want[6] = {1, 2, 3, 4, 5, 6};
    const bool ok = compiler::EncodeReal48(v, got);
    ASSERT_EQ(ok, reference(v, want)) << v;
    // The bytes are compared just for accepted values, because the reference may have cleared its
    // own before refusing.
    if (ok) {
      ASSERT_EQ(std::memcmp(got, want, 6), 0) << v;
    }
  }
}

}  // namespace
