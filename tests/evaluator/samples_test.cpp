// A whole curve at once gives, row for row, the bits of Evaluate.
#include <math.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "machine.h"

namespace evaluator_test {
namespace {

using namespace compiler;

// Fills rows 0..1023: X runs from lo to hi, Y and Y2 are curves of it.
void FillRows(Machine& m, double lo, double hi) {
  for (int r = 0; r < state::SampleRows; ++r) {
    // Dividing by one less than the row count puts lo in row 0 and hi in row 1023.
    const double x = lo + (hi - lo) * r / (state::SampleRows - 1);
    m.Rows[r].Field[X] = x;
    m.Rows[r].Field[Y] = std::sin(x) * 3;
    // Every seventh row gets 0, so division by this field mixes rows with and without a result in
    // one call.
    m.Rows[r].Field[3] = r % 7 == 0 ? 0 : x * x;
  }
  // ItemIndex reads its value from here whatever row is evaluated.
  m.Rows[0].Field[0] = 17;
}

// Both builds, with X read from the rows and from a column of X.
void ExpectSameAsEvaluate(Machine& m, int first, int last) {
  std::vector<double> xs;
  // The column of X starts at the first row asked for, so xs[0] belongs to row first and not to
  // row 0.
  for (int r = first; r <= last; ++r) xs.push_back(m.Rows[r].Field[X]);
  for (auto build : {evaluator::LoopBuild::Narrow, evaluator::LoopBuild::Wide})
    for (const double* x : {static_cast<const double*>(nullptr), static_cast<const double*>(xs.data())}) {
      // The output holds one value per row, with both ends included. The filling of -1 makes a row
      // left unwritten stand out.
      std::vector<double> column(last - first + 1, -1);
      evaluator::EvaluateSamplesWith(build, *m.State, 1, first, last, x, column.data());
      for (int r = first; r <= last; ++r) {
        // Evaluate takes its row from the state, while the column machine is given the range, so
        // the row must be set before each call.
        m.State->CurrentRow = static_cast<int16_t>(r);
        const double one = evaluator::Evaluate(*m.State, 1);
        // Bits are compared so that 0 and -0 count as different. The assertion leaves this
        // function at the first bad row and so spares a message for each of the rest.
        ASSERT_TRUE(SameBits(one, column[r - first]))
            << "row " << r << ": " << one << " vs " << column[r - first] << " build " << int(build) << " xs " << !!x;
      }
    }
}

// SIN(X+1)+...+SIN(X+n) + COS(X+1)+...+COS(X+n): n pairs of one value,
// more than the column machine keeps waiting when n > 4.
std::vector<Piece> SinesThenCosines(int n) {
  std::vector<Piece> code;
  for (uint8_t item : {uint8_t{ItemSin}, uint8_t{ItemCos}})
    for (int k = 1; k <= n; ++k) {
      for (Piece p : {Piece(X), L(k), Piece(ItemPlus), Piece(item)}) code.push_back(p);
      // The first sine has nothing to be added to. Each later term is added at once, so the stack
      // holds at most three values however large n is.
      if (k > 1 || item == ItemCos) code.push_back(ItemPlus);
    }
  return code;
}

TEST(EvaluateSamples, AgreesWithEvaluateOnEveryRow) {
  // The cases cover steps that fail on some rows only, constant parts, failed values below the
  // top, and sines and cosines that share an argument, differ in it or wait in several pairs.
  struct {
    const char* Id;
    std::vector<Piece> Code;
  } cases[] = {
      {"x*sin(x*sqrt(x))", {X, X, X, ItemSqrt, ItemTimes, ItemSin, ItemTimes}},
      {"2+3*x", {L(2), L(3), X, ItemTimes, ItemPlus}},
      {"ln(x)", {X, ItemLn}},
      {"1/x", {L(1), X, ItemDivide}},
      {"x/y", {X, Y, ItemDivide}},
      {"x^7", {X, L(7), ItemPower}},
      {"x^-3", {X, L(-3), ItemPower}},
      {"y2^0", {uint8_t{3}, L(0), ItemPower}},
      {"x^0.5", {X, L(0.5), ItemPower}},
      {"x^y", {X, Y, ItemPower}},
      {"2^x", {L(2), X, ItemPower}},
      {"y2^-1", {uint8_t{3}, L(-1), ItemPower}},
      {"(x>2)and(x<5)", {X, L(2), ItemGreater, X, L(5), ItemLess, ItemLogicalAnd}},
      {"x div y", {X, Y, ItemDiv}},
      {"round(x*1e8)", {X, L(1e8), ItemTimes, ItemRound}},
      {"asin(y/3)", {Y, L(3), ItemDivide, ItemArcSin}},
      {"acos(x)", {X, ItemArcCos}},
      {"exp(x*x)", {X, X, ItemTimes, ItemExp}},
      {"x mul index", {X, ItemIndex, ItemMul}},
      {"const_only", {L(2), L(3), ItemPower, ItemSqrt}},
      {"const_then_x_dropped", {L(1), X, ItemDivide, L(5)}},
      {"x_over_const0", {X, L(0), ItemDivide}},
      {"rep(x>1)", {ItemLoopStart, X, L(1), ItemGreater, ItemLogicalOr, ItemRep, uint8_t{1}}},
      {"texts", {X, L(Packed("AB")), ItemTextContains}},
      {"neg(x-x)", {X, X, ItemMinus, ItemNeg}},
      {"sin(x)-cos(x)", {X, ItemSin, X, ItemCos, ItemMinus}},
      {"cos(x)/sin(x)", {X, ItemCos, X, ItemSin, ItemDivide}},
      {"sin,cos of three fields",
       {X, ItemSin, Y, ItemSin, ItemPlus, uint8_t{3}, ItemSin, ItemPlus, X, ItemCos, ItemMinus, Y, ItemCos, ItemTimes,
        uint8_t{3}, ItemCos, ItemDivide}},
      {"sin(x/2)*cos(x/2)", {X, L(2), ItemDivide, ItemSin, X, L(2), ItemDivide, ItemCos, ItemTimes}},
      {"sin(x/2)+cos(x/3)", {X, L(2), ItemDivide, ItemSin, X, L(3), ItemDivide, ItemCos, ItemPlus}},
      {"cos(1/x)-sin(1/x)", {L(1), X, ItemDivide, ItemCos, L(1), X, ItemDivide, ItemSin, ItemMinus}},
      {"sin(x*sqrt(2))^cos(x*sqrt(2))",
       {X, L(2), ItemSqrt, ItemTimes, ItemSin, X, L(2), ItemSqrt, ItemTimes, ItemCos, ItemPower}},
      {"six pairs of values", SinesThenCosines(6)},
  };
  Machine m;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    m.SetCode(1, c.Code);
    // X crosses zero here, so LN, 1/x and the fractional powers have rows on both sides of their
    // domain.
    FillRows(m, -3, 40);
    ExpectSameAsEvaluate(m, 0, state::SampleRows - 1);
    // Now x*x falls below the smallest real and becomes 0. Over rows 3 to 300, 1/x grows from
    // about -1.0e38 to -2.4e38 and passes the largest real on the way. The range also starts and
    // ends away from the edges of the table.
    FillRows(m, -1e-38, 1e-38);
    ExpectSameAsEvaluate(m, 3, 300);
  }
}

// SIN and COS of one field take one library call in the column machine:
// it must give the bits of the two calls, for every kind of value.
TEST(EvaluateSamples, SineAndCosineInOneStepAsTwoCalls) {
  // The fixed list holds both zeros, the smallest double, huge values, the infinities and NAN,
  // which the random part below leaves out.
  std::vector<double> xs = {0.0,      -0.0,      5e-324, 1e-300,   0.785398163397448, -2.5, 1e5, 1e22, 1e300, -1e300,
                            HUGE_VAL, -HUGE_VAL, NAN,    0x1p1023, 3.14159265358830};
  uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {  // any sign and exponent
    // The unsigned product wraps modulo 2^64 by definition, so the fixed seed gives the same
    // values in each run.
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    const double v = std::bit_cast<double>(seed);
    if (std::isfinite(v)) xs.push_back(v);
  }
  Machine m;
  m.SetCode(1, {X, ItemSin, X, ItemCos, ItemMinus});
  for (double x : xs) {
    SCOPED_TRACE(x);
    double sine, cosine;
    ::sincos(x, &sine, &cosine);
    // This tests the library itself: a single sincos call may stand in for two calls only while
    // the bits agree. A difference fails here, before the machines are compared.
    ASSERT_TRUE(SameBits(sine, std::sin(x)) && SameBits(cosine, std::cos(x)));
    // The result is not needed, because At itself compares the one-sample and column machines.
    m.At(x);
  }
}

TEST(EvaluateSamples, OnlyTheRowsAsked) {
  Machine m;
  FillRows(m, 0, 10);
  m.SetCode(1, {X, L(2), ItemTimes});
  // Rows 500 to 628 are 129 values, so the last of the 130 places is a guard that must keep its
  // -1.
  std::vector<double> out(130, -1);
  evaluator::EvaluateSamples(*m.State, 1, 500, 628, out.data());
  // Doubling a value of this size is exact in binary, so no tolerance is needed.
  EXPECT_EQ(out[0], 2 * m.Rows[500].Field[X]);
  EXPECT_EQ(out[128], 2 * m.Rows[628].Field[X]);
  EXPECT_EQ(out[129], -1) << "nothing written past the last row";
}

}  // namespace
}  // namespace evaluator_test
