// The one-operand items: functions, NOT in both forms, *NEG*, the time
// units and REP.
#include <cmath>

#include "machine.h"

namespace evaluator_test {
namespace {

using namespace compiler;

// Each Case runs one item on X and names the result it must give. Check puts the cases through a
// single Machine as the code {X, Op}, and Machine::Run compares the one-sample result with the
// column machine before it returns it. A Tolerance left at 0 asks for the exact value. Where the
// sign of a zero, an exact constant or other code matters, the tests call the Machine themselves.
struct Case {
  const char* Id;
  Item Op;
  double Y;
  double Expect;
  double Tolerance = 0;
};

void Check(const std::vector<Case>& cases) {
  Machine m;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    // Run rewrites slot 1 and the X field for each case, so one Machine can serve the whole table.
    const double got = m.Run({X, c.Op}, c.Y);
    if (c.Tolerance == 0)
      EXPECT_EQ(got, c.Expect);
    else
      EXPECT_NEAR(got, c.Expect, c.Tolerance);
  }
}

TEST(Functions, ArcSinAndArcCosAtTheirSpecialPoints) {
  Check({
      {"asin0", ItemArcSin, 0, 0},
      {"asin1", ItemArcSin, 1, 1.57079632679415, 1e-14},
      {"asin-1", ItemArcSin, -1, -1.57079632679415, 1e-14},
      {"asin0.5", ItemArcSin, 0.5, 0.523598775598, 1e-12},
      {"asin-0.5", ItemArcSin, -0.5, -0.523598775598, 1e-12},
      {"acos0", ItemArcCos, 0, 1.57079632679415, 1e-14},
      {"acos1", ItemArcCos, 1, 0},
      {"acos-1", ItemArcCos, -1, Pi48},
      {"acos0.5", ItemArcCos, 0.5, 1.0471975512, 1e-10},
      {"acos-0.5", ItemArcCos, -0.5, 2.09439510239, 1e-10},
  });
  // Here the results must be half of Pi48 exactly. The double nearest to pi/2 lies about 7.5E-13
  // higher and would fail.
  Machine m;
  EXPECT_EQ(m.Run({X, ItemArcSin}, 1), Pi48 / 2);
  EXPECT_EQ(m.Run({X, ItemArcCos}, 0), Pi48 / 2);
}

TEST(Functions, WholeAndFractionalParts) {
  // INT cuts toward zero and FRAC keeps the sign, so -2.75 splits into -2 and -0.75. ROUND takes
  // halves away from zero: 2.5 gives 3 and -2.5 gives -3. INT also passes 1e20, far beyond 32
  // bits.
  Check({
      {"frac-2.75", ItemFrac, -2.75, -0.75},
      {"frac2.75", ItemFrac, 2.75, 0.75},
      {"int-2.75", ItemInt, -2.75, -2},
      {"int1e20", ItemInt, 1e20, 1e20},
      {"round2.5", ItemRound, 2.5, 3},
      {"round-2.5", ItemRound, -2.5, -3},
      {"round-2.4", ItemRound, -2.4, -2},
      {"round2.49", ItemRound, 2.49, 2},
      {"abs-3", ItemAbs, -3, 3},
      {"abs3", ItemAbs, 3, 3},
  });
  Machine m;
  // EXPECT_EQ takes -0 and 0 as equal, so only the sign bit can tell them apart.
  EXPECT_FALSE(std::signbit(m.Run({X, ItemInt}, -0.5))) << "INT(-0.5) is 0, not -0";
}

TEST(Functions, NotAndNeg) {
  // NOT cuts to an integer and then flips the bits: 5.7 becomes 5, then -6. The logical form swaps
  // Sand and Falsk and turns another value, such as 2, into Undecided.
  Check({
      {"not0", ItemNot, 0, -1},
      {"not5", ItemNot, 5, -6},
      {"not-1", ItemNot, -1, 0},
      {"not5.7", ItemNot, 5.7, -6},
      {"lnot_sand", ItemLogicalNot, Sand, Falsk},
      {"lnot_falsk", ItemLogicalNot, Falsk, Sand},
      {"lnot_?", ItemLogicalNot, Undecided, Undecided},
      {"lnot_2", ItemLogicalNot, 2, Undecided},
      {"neg3", ItemNeg, 3, -3},
      {"neg-3", ItemNeg, -3, 3},
  });
  Machine m;
  const double negZero = m.Run({X, ItemNeg}, 0);
  EXPECT_EQ(negZero, 0);
  EXPECT_FALSE(std::signbit(negZero)) << "*NEG* of 0 is 0, not -0";
}

TEST(Functions, LogarithmsPowersAndRoots) {
  Check({
      {"ln_e", ItemLn, std::exp(1.0), 1, 1e-15},
      {"ln1", ItemLn, 1, 0},
      {"exp0", ItemExp, 0, 1},
      {"exp1", ItemExp, 1, 2.718281828459045, 1e-15},
      {"log1000", ItemLog, 1000, 3, 1e-14},
      {"log0.01", ItemLog, 0.01, -2, 1e-14},
      {"e10_2", ItemE10, 2, 100, 1e-12},
      {"e10_-1", ItemE10, -1, 0.1, 1e-15},
      {"sqr-3", ItemSqr, -3, 9},
      {"sqrt16", ItemSqrt, 16, 4},
      {"sqrt0", ItemSqrt, 0, 0},
  });
}

TEST(Functions, Trigonometry) {
  // ARCTAN nears half of the double pi, not half of Pi48; the tolerance of 1e-15 is fine enough to
  // tell.
  Check({
      {"sin0", ItemSin, 0, 0},
      {"sin1", ItemSin, 1, 0.8414709848078965, 1e-15},
      {"cos0", ItemCos, 0, 1},
      {"cos2", ItemCos, 2, -0.4161468365471424, 1e-15},
      {"tan1", ItemTan, 1, 1.5574077246549023, 1e-14},
      {"tan-1", ItemTan, -1, -1.5574077246549023, 1e-14},
      {"atan1", ItemArcTan, 1, 0.7853981633974483, 1e-15},
      {"atan-1e30", ItemArcTan, -1e30, -1.5707963267948966, 1e-15},
  });
  // PI lies below pi by about 1.5E-12, and SIN shows it.
  Machine m;
  // Near pi the sine equals the distance to pi, so the result measures how far Pi48 falls short.
  const double sinPi = m.Run({ItemPi, ItemSin});
  EXPECT_GT(sinPi, 1.4e-12);
  EXPECT_LT(sinPi, 1.6e-12);
}

TEST(Functions, UnitsAndRepLeaveTheValue) {
  Machine m;
  for (Item unit : {ItemSek, ItemMin, ItemTime, ItemDag, ItemMaan, ItemAar}) {
    SCOPED_TRACE(static_cast<int>(unit));
    EXPECT_EQ(m.Run({X, unit}, -6.5), -6.5);
  }
  for (uint8_t empty : {0xDE, 0xE6, 0xE7, 0xEE, 0xEF, 0xF0, 0xF3}) {
    SCOPED_TRACE(static_cast<int>(empty));
    EXPECT_EQ(m.Run({X, empty}, -6.5), -6.5);
  }
}

TEST(Functions, RepGivesSandFalskOrUndecided) {
  // Loop start at position 1, the operand, logical OR, REP and its byte.
  struct {
    const char* Id;
    Piece Operand;
    double Expect;
  } cases[] = {
      {"sand", ItemSand, Sand},
      {"falsk", ItemFalsk, Falsk},
      {"?", ItemUndecided, Undecided},
      {"2", L(2), Undecided},
  };
  Machine m;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    // Loop start pushes 0, which is Falsk, so the OR hands on Sand or Falsk and turns 2 into
    // Undecided.
    EXPECT_EQ(m.Run({ItemLoopStart, c.Operand, ItemLogicalOr, ItemRep, uint8_t{1}}), c.Expect);
  }
  // REP (X > 1) as the compiler lays it out, and REP's byte is not an item:
  // 0x01 there would otherwise push X.
  m.SetBytes(1, {0x85, 0x01, 0x80, 0x81, 0, 0, 0, 0, 0, 0xCA, 0xFB, 0xDF, 0x01});
  // Were REP's byte run as an item, X would be the last value and the result 2 instead of Sand.
  EXPECT_EQ(m.At(2), Sand);
  EXPECT_EQ(m.At(0.5), Falsk);
  // Taken as an item, 0x80 would start a literal and swallow the bytes of L(4). Skipped, it leaves
  // 1 + 4 = 5.
  EXPECT_EQ(m.Run({ItemSand, ItemRep, uint8_t{0x80}, L(4), ItemPlus}), 5) << "the byte after REP is skipped";
}

}  // namespace
}  // namespace evaluator_test
