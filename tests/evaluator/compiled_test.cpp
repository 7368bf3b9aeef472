// Formulas as the user types them: compiled, then evaluated at a row.
#include <cmath>

#include "compiler/compiler.h"
#include "machine.h"

namespace evaluator_test {
namespace {

using namespace compiler;

// Compiles `text` into `slot`, with the names of the formulas before it.
void Compile(Machine& m, int slot, const char* text) {
  // The compiler takes its text from the slot, so the text must be stored first.
  m.State->Slots[slot].FormulaText = text;
  compiler::CompileFormula(*m.State, slot);
  // A failure here ends only this helper; the calling test carries on with its next statement.
  ASSERT_FALSE(m.State->ErrorFlag) << text << ": " << m.State->ErrorMessage << " at " << m.State->ErrorPos;
}

struct Case {
  const char* Text;
  double X;
  double Expect;
  // 0 asks for exact equality; any other value is the greatest difference allowed.
  double Tolerance = 0;
};

TEST(CompiledFormulas, GiveTheirValues) {
  // Powers group from the left: 2^3^2 is 8^2 = 64. DIV fits operands cut to whole numbers first:
  // 7.9 DIV 2.9 is 7 DIV 2 = 3. NAND works on bits: 2 and 3 share 2, whose complement is -3.
  // SIN(PI) is not 0 because PI here lies about 1.5e-12 below the true value.
  const Case cases[] = {
      {"PI", 0, Pi48},
      {"7/2", 0, 3.5},
      {"2^3^2", 0, 64},
      {"2^-2", 0, 0.25},
      {"7 DIV 2", 0, 3},
      {"-7 MOD 2", 0, -1},
      {"7.9 DIV 2.9", 0, 3},
      {"65536 MUL 65536", 0, 0},
      {"2 NAND 3", 0, -3},
      {"X*SIN(X)", 2, 2 * std::sin(2.0)},
      {"x*x+1", 3, 10},
      {"-X", 0, 0},
      {"2(3)", 0, 3},
      {"SIN(PI)", 0, 1.5e-12, 1e-13},
      {"LOG(1000)", 0, 3, 1e-14},
      {"ARCCOS(-1)", 0, Pi48},
      {"ROUND(-2.5)", 0, -3},
      {"INT(1E20)", 0, 1e20, 1e9},
      {"? AND FALSK", 0, Falsk},
      {"? OR SAND", 0, Sand},
      {"NOT ?", 0, Undecided},
      {"(X>2) AND (X<5)", 3, Sand},
      {"(X>2) AND (X<5)", 6, Falsk},
      {"REP (X > 1)", 2, Sand},
      {"REP (X > 1)", 0.5, Falsk},
      {"'KA' =< 'K'", 0, Sand},
      {"'L' =< 'K'", 0, Falsk},
      {"'AB' >< 'CABD'", 0, Sand},
      {"'AC' >< 'CABD'", 0, Falsk},
      {"'\x92\x9D' >< 'X\x92\x9DY'", 0, Sand},
      {"'\x9D' >< '\x92'", 0, Falsk},
  };
  Machine m;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Compile(m, 1, c.Text);
    const double got = m.At(c.X);
    if (c.Tolerance == 0)
      EXPECT_EQ(got, c.Expect);
    else
      EXPECT_NEAR(got, c.Expect, c.Tolerance);
  }
}

TEST(CompiledFormulas, WithoutResultGiveZero) {
  // Besides undefined results, these cover overflow. 1E38*10 and 2^200 would fit a double, so the
  // range enforced is narrower than that, and ROUND(3e9) exceeds a signed 32-bit integer.
  const Case cases[] = {
      {"1/X", 0, 0},        {"LN(X)", 0, 0},   {"LOG(X)", -1, 0},  {"SQRT(X)", -4, 0},
      {"ARCSIN(X)", 2, 0},  {"X DIV 0", 5, 0}, {"EXP(X)", 100, 0}, {"X^0.5", -4, 0},
      {"ROUND(X)", 3e9, 0}, {"1E38*X", 10, 0}, {"2^X", 200, 0},    {"X MOD 0", 1, 0},
  };
  Machine m;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Compile(m, 1, c.Text);
    EXPECT_EQ(m.At(c.X), 0);
  }
}

TEST(CompiledFormulas, ReadEarlierCurvesAndIndexAtTheRow) {
  Machine m;
  // At row 7: Y*2+X is 4*2+1 = 9, and Y2-Y is -2-4 = -6. INDEX is read from row 0 whatever the
  // current row, so INDEX+X is 5+1 = 6.
  constexpr int row = 7;
  m.Rows[row].Field[Y] = 4;   // curve 1 at this row
  m.Rows[row].Field[3] = -2;  // curve 2
  m.Rows[0].Field[0] = 5;     // INDEX
  m.Rows[row].Field[X] = 1;
  m.State->CurrentRow = row;
  Compile(m, 2, "Y*2+X");
  EXPECT_EQ(evaluator::Evaluate(*m.State, 2), 9);
  Compile(m, 3, "Y2-Y");
  EXPECT_EQ(evaluator::Evaluate(*m.State, 3), -6);
  Compile(m, 1, "INDEX+X");
  EXPECT_EQ(m.At(1), 6);
  m.Rows[0].Field[0] = 7;  // INDEX as it is when the formula runs, not when it was compiled
  EXPECT_EQ(m.At(1), 8);
  // The curve of slot 2 over many rows, both ways.
  for (int r = 0; r < 300; ++r) {
    // X passes 0 at row 40, so LN has no result in rows 0 to 40, and Y is 0 in each fifth row.
    // Both kinds of failure thus fall among ordinary rows.
    m.Rows[r].Field[X] = r * 0.5 - 20;
    m.Rows[r].Field[Y] = r % 5 == 0 ? 0 : 1.0 / (r % 5);
  }
  Compile(m, 2, "LN(X)/Y");
  double out[300];
  // The last row is included: 0 to 299 fills all 300 values.
  evaluator::EvaluateSamples(*m.State, 2, 0, 299, out);
  for (int r = 0; r < 300; ++r) {
    // Evaluate finds its row through CurrentRow, whereas EvaluateSamples was given its range.
    m.State->CurrentRow = static_cast<int16_t>(r);
    ASSERT_TRUE(SameBits(evaluator::Evaluate(*m.State, 2), out[r])) << r;
  }
  EXPECT_EQ(out[0], 0) << "LN of -20";
  EXPECT_EQ(out[42], 0) << "X = 1: LN(1)/Y is 0";
  EXPECT_NEAR(out[61], std::log(10.5) / 1.0, 1e-15);
  EXPECT_EQ(out[45], 0) << "Y = 0";
}

}  // namespace
}  // namespace evaluator_test
