// The operand items and the two-operand items, one value at a time.
#include <cmath>

#include "machine.h"

namespace evaluator_test {
namespace {

using namespace compiler;

// Each Case is code in postfix order with its expected value: the left operand is pushed first,
// then the right, then the item that joins them. Check runs a table on one Machine with a common X
// and compares exactly unless a Tolerance is given. Machine::Run adds the comparison between the
// one-sample and column machines. Tests that need other fields filled or raw bytes set up a
// Machine of their own.
struct Case {
  const char* Id;
  std::vector<Piece> Code;
  double Expect;
  double Tolerance = 0;
};

void Check(const std::vector<Case>& cases, double x = 0) {
  Machine m;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    const double got = m.Run(c.Code, x);
    if (c.Tolerance == 0)
      EXPECT_EQ(got, c.Expect);
    else
      EXPECT_NEAR(got, c.Expect, c.Tolerance);
  }
}

TEST(Operands, PushTheirValues) {
  Machine m;
  // Run writes only the X field of row 7, so these values last through the loop.
  m.Rows[7].Field[Y] = -4.25;
  m.Rows[7].Field[9] = 77;
  // The index is read from field 0 of row 0, although the current row is 7.
  m.Rows[0].Field[0] = 12;
  struct {
    const char* Id;
    std::vector<Piece> Code;
    double Expect;
  } cases[] = {
      {"literal", {L(2.5)}, 2.5},
      {"pi", {ItemPi}, Pi48},
      {"falsk", {ItemFalsk}, 0},
      {"sand", {ItemSand}, 1},
      {"undecided", {ItemUndecided}, -128},
      {"loopstart", {ItemLoopStart}, 0},
      {"x", {X}, 3.5},
      {"curve1", {Y}, -4.25},
      {"field9", {uint8_t{9}}, 77},
      {"index", {ItemIndex}, 12},
      {"lastvalue", {L(2), L(3)}, 3},
      {"bracketbytes", {L(2), uint8_t{0x86}, uint8_t{0xC0}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(m.Run(c.Code, 3.5), c.Expect);
  }
  // The bound is far tighter than the gap of about 1.5E-12 between Pi48 and pi, so the double pi
  // would fail.
  EXPECT_NEAR(m.Run({ItemPi}), 3.14159265358830, 5e-15);
}

TEST(Operands, LiteralBytesDecodeExactly) {
  Machine m;
  // After 0x80 comes the exponent with a bias of 129, and the top bit of the last byte is the
  // sign. For 2.5, 0x82 gives 2^1 and 0x20 adds a quarter to the implied 1: 1.25 * 2. An exponent
  // byte of 0 means 0, whatever the other bytes hold.
  struct {
    const char* Id;
    std::vector<uint8_t> Bytes;
    double Expect;
  } cases[] = {
      {"2.5", {0x80, 0x82, 0, 0, 0, 0, 0x20}, 2.5},
      {"-128", {0x80, 0x88, 0, 0, 0, 0, 0x80}, -128},
      {"10", {0x80, 0x84, 0, 0, 0, 0, 0x20}, 10},
      {"pi", {0x80, 0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49}, Pi48},
      {"zero", {0x80, 0x00, 0x12, 0x34, 0, 0, 0x80}, 0},
      {"largest", {0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, state::Real48Max},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    m.SetBytes(1, c.Bytes);
    EXPECT_EQ(m.At(0), c.Expect);
  }
}

TEST(Arithmetic, AddSubtractMultiplyDivide) {
  Check(
      {
          {"7/2", {L(7), L(2), ItemDivide}, 3.5},
          {"7-2", {L(7), L(2), ItemMinus}, 5},
          {"7+2", {L(7), L(2), ItemPlus}, 9},
          {"7*2", {L(7), L(2), ItemTimes}, 14},
          {"x*x+1", {X, X, ItemTimes, L(1), ItemPlus}, 10},
          {"1-x", {L(1), X, ItemMinus}, -2},
      },
      3);
}

TEST(Arithmetic, DivAndModTruncateFirst) {
  // Both operands are cut toward zero before the division, so 7.9 DIV 2.9 is 7 DIV 2 = 3. The
  // remainder takes the sign of the left operand: -7 MOD 2 is -1 and 7 MOD -2 is 1. The smallest
  // integer MOD -1 must be 0, a case where the plain C++ operator is undefined.
  Check({
      {"7div2", {L(7), L(2), ItemDiv}, 3},
      {"-7div2", {L(-7), L(2), ItemDiv}, -3},
      {"7div-2", {L(7), L(-2), ItemDiv}, -3},
      {"-7mod2", {L(-7), L(2), ItemMod}, -1},
      {"7mod-2", {L(7), L(-2), ItemMod}, 1},
      {"7.9div2.9", {L(7.9), L(2.9), ItemDiv}, 3},
      {"-7.9mod2.9", {L(-7.9), L(2.9), ItemMod}, -1},
      {"minint_div1", {L(-2147483648.0), L(1), ItemDiv}, -2147483648.0},
      {"minint_mod-1", {L(-2147483648.0), L(-1), ItemMod}, 0},
  });
}

TEST(Arithmetic, BitwiseOnTwosComplement) {
  // Operands are cut to integers first, so -2.7 AND 3 is -2 AND 3 = 2. The negated forms flip all
  // 32 bits of the result: 2 AND 3 is 2, and NAND gives -3.
  Check({
      {"3and5", {L(3), L(5), ItemAnd}, 1},
      {"3or5", {L(3), L(5), ItemOr}, 7},
      {"3xor5", {L(3), L(5), ItemXor}, 6},
      {"2nand3", {L(2), L(3), ItemNand}, -3},
      {"0nor0", {L(0), L(0), ItemNor}, -1},
      {"3nxor5", {L(3), L(5), ItemNxor}, -7},
      {"-1and255", {L(-1), L(255), ItemAnd}, 255},
      {"-6or1", {L(-6), L(1), ItemOr}, -5},
      {"-2.7and3", {L(-2.7), L(3), ItemAnd}, 2},
      {"maxint_xor-1", {L(2147483647.0), L(-1), ItemXor}, -2147483648.0},
  });
}

TEST(Arithmetic, MulKeepsLow32Bits) {
  // MUL wraps where DIV would give no result. 65537 * 65537 is 4295098369, and less 2^32 that
  // leaves 131073. 46341 * 46341 is 2147488281, which has bit 31 set and so reads as -2147479015.
  Check({
      {"65536mul65536", {L(65536), L(65536), ItemMul}, 0},
      {"65537mul65537", {L(65537), L(65537), ItemMul}, 131073},
      {"46341mul46341", {L(46341), L(46341), ItemMul}, -2147479015.0},
      {"-1mul-2147483648", {L(-1), L(-2147483648.0), ItemMul}, -2147483648.0},
      {"-3mul5.9", {L(-3), L(5.9), ItemMul}, -15},
  });
}

TEST(Arithmetic, PowerRules) {
  // A negative base is allowed with a whole exponent, and an exponent of 0 gives 1 even for base
  // 0. 2^x^2 is laid out as (2^3)^2 = 64; grouped from the right it would be 512. 0.5^-126 is
  // 2^126, the largest power of two that a real can hold.
  Check(
      {
          {"2^3", {L(2), L(3), ItemPower}, 8},
          {"2^-2", {L(2), L(-2), ItemPower}, 0.25},
          {"-2^3", {L(-2), L(3), ItemPower}, -8},
          {"-2^2", {L(-2), L(2), ItemPower}, 4},
          {"-2^-1", {L(-2), L(-1), ItemPower}, -0.5},
          {"0^0", {L(0), L(0), ItemPower}, 1},
          {"-5^0", {L(-5), L(0), ItemPower}, 1},
          {"0^3", {L(0), L(3), ItemPower}, 0},
          {"4^0.5", {L(4), L(0.5), ItemPower}, 2, 1e-14},
          {"8^(1/3)", {L(8), L(1), L(3), ItemDivide, ItemPower}, 2, 1e-14},
          {"x^x", {X, X, ItemPower}, 27},
          {"2^x^2", {L(2), X, ItemPower, L(2), ItemPower}, 64},
          {"1.1^10", {L(1.1), L(10), ItemPower}, 2.5937424601, 1e-9},
          {"0.5^-126", {L(0.5), L(-126), ItemPower}, std::ldexp(1.0, 126)},
      },
      3);
}

TEST(Comparisons, NeverUndecided) {
  // Comparisons work on the plain numbers, with Undecided as -128, Falsk as 0 and Sand as 1. So
  // Undecided is less than Falsk and equal to itself. Equality has no tolerance, as 0.1+0.2=0.3
  // shows.
  Check({
      {"1<2", {L(1), L(2), ItemLess}, Sand},
      {"2<1", {L(2), L(1), ItemLess}, Falsk},
      {"?<falsk", {ItemUndecided, ItemFalsk, ItemLess}, Sand},
      {"?=?", {ItemUndecided, ItemUndecided, ItemEqual}, Sand},
      {"?>sand", {ItemUndecided, ItemSand, ItemGreater}, Falsk},
      {"falsk<sand", {ItemFalsk, ItemSand, ItemLess}, Sand},
      {"2<=2", {L(2), L(2), ItemLessEqual}, Sand},
      {"3<=2", {L(3), L(2), ItemLessEqual}, Falsk},
      {"2>=2", {L(2), L(2), ItemGreaterEqual}, Sand},
      {"1>=2", {L(1), L(2), ItemGreaterEqual}, Falsk},
      {"1<>2", {L(1), L(2), ItemNotEqual}, Sand},
      {"2<>2", {L(2), L(2), ItemNotEqual}, Falsk},
      {"0.1+0.2=0.3", {L(0.1), L(0.2), ItemPlus, L(0.3), ItemEqual}, Falsk},
  });
}

TEST(Logic, ThreeValuedTables) {
  // The order here must match the rows and columns of each Table, since the loops use a and b to
  // index both.
  const double values[3] = {Sand, Falsk, Undecided};
  constexpr double T = Sand, F = Falsk, U = Undecided;
  // Rows: A = SAND, FALSK, ?; columns: B = SAND, FALSK, ?.
  struct {
    const char* Id;
    Item Op;
    double Table[3][3];
  } cases[] = {
      {"and", ItemLogicalAnd, {{T, F, U}, {F, F, F}, {U, F, U}}},
      {"nand", ItemLogicalNand, {{F, T, U}, {T, T, T}, {U, T, U}}},
      {"or", ItemLogicalOr, {{T, T, T}, {T, F, U}, {T, U, U}}},
      {"nor", ItemLogicalNor, {{F, F, F}, {F, T, U}, {F, U, U}}},
      {"xor", ItemLogicalXor, {{F, T, U}, {T, F, U}, {U, U, U}}},
      {"nxor", ItemLogicalNxor, {{T, F, U}, {F, T, U}, {U, U, U}}},
  };
  Machine m;
  for (const auto& c : cases)
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(testing::Message() << c.Id << " a=" << values[a] << " b=" << values[b]);
        EXPECT_EQ(m.Run({L(values[a]), L(values[b]), c.Op}), c.Table[a][b]);
      }
}

TEST(Logic, OtherValuesCountAsUndecided) {
  // The decisive operand still wins: 2 OR Sand is Sand and -1 AND Falsk is Falsk. 2 XOR 2 stays
  // Undecided although both sides are equal.
  Check({
      {"2and_sand", {L(2), ItemSand, ItemLogicalAnd}, Undecided},
      {"0.5or_falsk", {L(0.5), ItemFalsk, ItemLogicalOr}, Undecided},
      {"2or_sand", {L(2), ItemSand, ItemLogicalOr}, Sand},
      {"2xor2", {L(2), L(2), ItemLogicalXor}, Undecided},
      {"-1and_falsk", {L(-1), ItemFalsk, ItemLogicalAnd}, Falsk},
  });
}

// Such a byte still acts as a two-operand item: it takes both values and leaves the left one. With
// X = 3, c7-of-x drops the 9 and gives 3 + 1 = 4. In c7-nested the dropped value is the product 9,
// which leaves 3 - 3 = 0. A wrong stack depth afterwards would spoil these results.
TEST(Items, WithoutRuleGiveTheLeftOperand) {
  Check({
      {"c7", {L(5), L(9), uint8_t{0xC7}}, 5},
      {"ff", {L(5), L(9), uint8_t{0xFF}}, 5},
  });
  // The same with values of the row, whose columns are given back.
  Check(
      {
          {"c7-of-x", {X, L(9), uint8_t{0xC7}, L(1), ItemPlus}, 4},
          {"ff-drops-x", {L(5), X, uint8_t{0xFF}, X, ItemTimes}, 15},
          {"c7-nested", {X, X, X, ItemTimes, uint8_t{0xC7}, X, ItemMinus}, 0},
      },
      3);
}

}  // namespace
}  // namespace evaluator_test
