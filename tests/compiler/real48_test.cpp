// The 6-byte real of compiled code: bytes as the code holds them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "compiler/code_items.h"
#include "compiler/real48.h"
#include "compile_kit.h"

namespace {

using compiler_test::RealHex;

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
  const double cases[] = {state::Real48Max * 1.0000001, INFINITY, -INFINITY, NAN, std::ldexp(1.0, 127)};
  for (double v : cases) {
    uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(compiler::EncodeReal48(v, bytes)) << v;
    EXPECT_EQ(bytes[0], 1) << v << ": bytes left as they were";
  }
}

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

}  // namespace
