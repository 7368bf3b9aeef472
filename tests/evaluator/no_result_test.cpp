// Samples without a real result give exactly 0; results too small for the
// 6-byte real become 0 at the step that makes them; code that the compiler
// never writes gives 0 and stays inside the code, the stack and the rows.
#include <cmath>

#include "machine.h"

namespace evaluator_test {
namespace {

using namespace compiler;

// Each Case is a piece of code that must end in a plain 0. ExpectZero runs a table of them on one
// Machine with a common X, and Machine::Run also holds the one-sample and column machines to the
// same bits. The tests group the causes: zero divisors, arguments outside a domain, integers
// beyond 32 bits and reals beyond the largest. Later tests cover tiny results, malformed code and
// calls with a bad slot or row, where exact expected values replace the common 0.
struct Case {
  const char* Id;
  std::vector<Piece> Code;
};

// The sign is checked apart from the value because -0 equals 0. X defaults to 0, which is what
// makes 1/x a division by zero.
void ExpectZero(const std::vector<Case>& cases, double x = 0) {
  Machine m;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    const double got = m.Run(c.Code, x);
    EXPECT_EQ(got, 0);
    EXPECT_FALSE(std::signbit(got));
  }
}

TEST(NoResult, DivisionsByZero) {
  // DIV and MOD cut their operands to integers first, so the divisors 0.9 and -0.5 count as 0. A
  // negative power of 0 is a division by zero too.
  ExpectZero({
      {"1/0", {L(1), L(0), ItemDivide}},
      {"0/0", {L(0), L(0), ItemDivide}},
      {"1/x_at0", {L(1), X, ItemDivide}},
      {"5div0", {L(5), L(0), ItemDiv}},
      {"5div0.9", {L(5), L(0.9), ItemDiv}},
      {"5mod0", {L(5), L(0), ItemMod}},
      {"5mod-0.5", {L(5), L(-0.5), ItemMod}},
      {"0^-1", {L(0), L(-1), ItemPower}},
      {"x^-2_at0", {X, L(-2), ItemPower}},
  });
}

TEST(NoResult, OutsideTheDomain) {
  // A fractional exponent needs a positive base, so -8^(1/3) has no result although a real cube
  // root exists. Whole exponents have a limit as well: 1^-40000 gives 0, not 1.
  ExpectZero({
      {"ln0", {L(0), ItemLn}},
      {"ln-1", {L(-1), ItemLn}},
      {"log0", {L(0), ItemLog}},
      {"log-5", {L(-5), ItemLog}},
      {"sqrt-1", {L(-1), ItemSqrt}},
      {"asin1.5", {L(1.5), ItemArcSin}},
      {"asin-1.01", {L(-1.01), ItemArcSin}},
      {"acos2", {L(2), ItemArcCos}},
      {"acos-1.5", {L(-1.5), ItemArcCos}},
      {"-8^(1/3)", {L(-8), L(1), L(3), ItemDivide, ItemPower}},
      {"0^0.5", {L(0), L(0.5), ItemPower}},
      {"2^40000", {L(2), L(40000), ItemPower}},
      {"1^-40000", {L(1), L(-40000), ItemPower}},
  });
}

TEST(NoResult, BeyondThe32BitIntegers) {
  // An operand outside the signed 32-bit range voids the step even when the result would fit, as
  // in 1 MOD 3e9. The result must fit too: -2147483648 DIV -1 would be 2147483648, one too many,
  // and so would 2147483647.5 rounded.
  ExpectZero({
      {"3e9and1", {L(3e9), L(1), ItemAnd}},
      {"1or-3e9", {L(1), L(-3e9), ItemOr}},
      {"2^31xor0", {L(2147483648.0), L(0), ItemXor}},
      {"3e9div1", {L(3e9), L(1), ItemDiv}},
      {"1mod3e9", {L(1), L(3e9), ItemMod}},
      {"3e9mul1", {L(3e9), L(1), ItemMul}},
      {"minint_div-1", {L(-2147483648.0), L(-1), ItemDiv}},
      {"round3e9", {L(3e9), ItemRound}},
      {"round2147483647.5", {L(2147483647.5), ItemRound}},
      {"not3e9", {L(3e9), ItemNot}},
      {"textstarts_3e9", {L(65), L(3e9), ItemTextStarts}},
  });
}

TEST(NoResult, BeyondTheLargestReal) {
  // The largest real lies just below 2^127, about 1.7e38, so 2^127 itself is already too large. In
  // the last case TAN gives a large but valid value near pi/2, and only the multiplication by 1e38
  // goes over.
  ExpectZero(
      {
          {"1e38*10", {L(1e38), L(10), ItemTimes}},
          {"1e38+1e38", {L(1e38), L(1e38), ItemPlus}},
          {"-1e38-1e38", {L(-1e38), L(1e38), ItemMinus}},
          {"1e38/0.1", {L(1e38), L(0.1), ItemDivide}},
          {"exp100", {L(100), ItemExp}},
          {"e10_39", {L(39), ItemE10}},
          {"sqr1e20", {L(1e20), ItemSqr}},
          {"2^127", {L(2), L(127), ItemPower}},
          {"10^38.5", {L(10), L(38.5), ItemPower}},
          {"0.5^-127", {L(0.5), L(-127), ItemPower}},
          {"tan_overflow_later", {L(1e38), X, ItemTan, ItemTimes}},
      },
      1.5707963267948966);
  // A field's value beyond the largest real, passed on by items without a
  // rule of their own (a time unit, a byte the compiler never writes).
  ExpectZero(
      {
          {"x", {X}},
          {"sek(x)", {X, ItemSek}},
          {"item_e6(x)", {X, uint8_t{0xE6}}},
          {"x_and_dropped", {X, X, uint8_t{0xC7}}},
      },
      1e300);
}

TEST(NoResult, ANoResultStepIsNotHealedLater) {
  // A failed step decides the whole sample. If 1/0 merely went on as 0, (1/0)<1 would give Sand,
  // which is 1. In left_below the failed value is not even the last one, yet the result is 0 and
  // not 5.
  ExpectZero({
      {"(1/0)*0", {L(1), L(0), ItemDivide, L(0), ItemTimes}},
      {"(1/0)<1", {L(1), L(0), ItemDivide, L(1), ItemLess}},
      {"atan(1e38*10)", {L(1e38), L(10), ItemTimes, ItemArcTan}},
      {"left_below", {L(1), L(0), ItemDivide, L(5)}},
  });
}

TEST(SmallResults, BecomeZeroAtTheirStep) {
  Machine m;
  // The smallest positive real is 2^-128, so 0.5^128 stays and 2^-129 becomes 0. Rounding down
  // happens per step: 1e-30*1e-10 is 0 before the factor 1e30 comes, where plain doubles would
  // give 1e-10.
  struct {
    const char* Id;
    std::vector<Piece> Code;
    double Expect;
  } cases[] = {
      {"1e-30*1e-10", {L(1e-30), L(1e-10), ItemTimes}, 0},
      {"(1e-30*1e-10)*1e30", {L(1e-30), L(1e-10), ItemTimes, L(1e30), ItemTimes}, 0},
      {"1e-20/1e20*1e30", {L(1e-20), L(1e20), ItemDivide, L(1e30), ItemTimes}, 0},
      {"exp-100", {L(-100), ItemExp}, 0},
      {"0.5^130", {L(0.5), L(130), ItemPower}, 0},
      {"0.5^128", {L(0.5), L(128), ItemPower}, std::ldexp(1.0, -128)},
      {"2^-128", {L(2), L(-128), ItemPower}, std::ldexp(1.0, -128)},
      {"2^-129", {L(2), L(-129), ItemPower}, 0},
      {"1e-20*1e-19", {L(1e-20), L(1e-19), ItemTimes}, 0},
      {"(1-1)*-1", {L(1), L(1), ItemMinus, L(-1), ItemTimes}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    const double got = m.Run(c.Code);
    EXPECT_EQ(got, c.Expect);
    // (1-1)*-1 is -0 in plain double arithmetic, so the sign has to be checked here as well.
    EXPECT_FALSE(std::signbit(got));
  }
}

TEST(ForeignCode, GivesZeroAndStaysInside) {
  // deep pushes 1 to 20 and fills the stack exactly; deepest adds the one push too many.
  std::vector<Piece> deep, deepest;
  for (int i = 0; i < 20; ++i) deep.push_back(L(i + 1));
  deepest = deep;
  deepest.push_back(L(21));
  ExpectZero({
      {"21pushes", deepest},
      {"empty", {}},
      {"pop_empty", {ItemPlus}},
      {"pop_one", {L(1), ItemPlus}},
      {"unary_empty", {ItemSin}},
      {"field16", {uint8_t{16}}},
      {"field63", {uint8_t{0x3F}}},
      {"item40", {uint8_t{0x40}}},
      {"item7e", {uint8_t{0x7E}}},
      {"rep_last", {ItemSand, ItemRep}},
  });
  Machine m;
  EXPECT_EQ(m.Run(deep), 20) << "20 stack positions are there to use";
  // A literal cut off by the end of the code.
  m.SetBytes(1, {0x80, 0x81, 0, 0, 0, 0});
  // The literal item needs 6 bytes after it and only 5 are there.
  EXPECT_EQ(m.At(0), 0);
  // The code length at 255 with a literal in the last bytes of the slot.
  std::vector<uint8_t> full(255, 0x83);
  // Only two bytes follow index 252, so this literal would run past byte 255, the last that the
  // length byte can count.
  full[252] = 0x80;
  m.SetBytes(1, full);
  EXPECT_EQ(m.At(0), 0);
}

TEST(ForeignCalls, GiveZero) {
  Machine m;
  m.SetCode(1, {L(5)});
  // Slot 1 holds valid code, so the 0 comes from the slot number alone.
  for (int slot : {0, 10, -1}) EXPECT_EQ(evaluator::Evaluate(*m.State, slot), 0) << slot;
  // These are the rows just below and just above 0..1023. The code is a bare literal that reads no
  // field, and still the row must be valid.
  for (int16_t row : {int16_t{-1}, int16_t{1024}}) {
    m.State->CurrentRow = row;
    EXPECT_EQ(evaluator::Evaluate(*m.State, 1), 0) << row;
  }
  m.State->CurrentRow = 3;
  m.State->SampleTable[3] = nullptr;
  EXPECT_EQ(evaluator::Evaluate(*m.State, 1), 0) << "a row not reserved";
  // The -1 marks places not written. Row 3 has no storage and gets 0, while its neighbours 2 and 4
  // still get 5.
  double out[3] = {-1, -1, -1};
  evaluator::EvaluateSamples(*m.State, 1, 2, 4, out);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 5);
  double beyond[4] = {-1, -1, -1, -1};
  // Rows 1024 and 1025 lie past the table but their places are written with 0, so the output must
  // have room for each row asked for.
  evaluator::EvaluateSamples(*m.State, 1, 1022, 1025, beyond);
  EXPECT_EQ(beyond[0], 5);
  EXPECT_EQ(beyond[1], 5);
  EXPECT_EQ(beyond[2], 0);
  EXPECT_EQ(beyond[3], 0);
}

}  // namespace
}  // namespace evaluator_test
