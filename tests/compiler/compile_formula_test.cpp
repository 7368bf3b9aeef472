// CompileFormula as the main loop sees it: the code written into the slot,
// or the message and the position the window reopens at.
#include <gtest/gtest.h>

#include "case_table.h"

namespace {

using compiler_test::Case;
using compiler_test::CheckCases;

// An expected result starting with ! holds the message, and the number after @ is the position,
// counted from 1, or 0 for an empty formula. A missing closing bracket is placed one past the
// text, blanks included: "(1  " has four characters and gives 5. An operator lacking its right
// operand is reported at the operator, so "1+" gives 2. In the last case a text and its plus take
// four characters, so the eleventh text opens at 41.
TEST(CompileFormula, EveryMessageAtItsPosition) {
  const Case cases[] = {
      {"quote", "X+'A", "!' mangler@3"},
      {"number", "1+5.", "!Illegalt tal@3"},
      {"char", "X;1", "!Illegalt tal@2"},
      {"relation", "1 => 2", "!Illegal relation@3"},
      {"open-missing", "1+2)", "!( mangler@4"},
      {"close-missing", "1+(2", "!Mangler )@5"},
      {"close-missing-blanks", "(1  ", "!Mangler )@5"},
      {"operator-missing", "2 3", "!Operator mangler@3"},
      {"number-expected", "*2", "!Tal savnes@1"},
      {"operator-expected", "X SIN 2", "!Operator savnes@3"},
      {"number-missing", "1+", "!Tal mangler@2"},
      {"type", "1 AND SAND", "!Type passer ikke@3"},
      {"unknown-field", "X+Z", "!Ukendt felt@3"},
      {"illegal-index", "1+X.A", "!Illegal index@3"},
      {"empty-blanks", "   ", "!Tomt udsagn@0"},
      {"empty-plus", "+", "!Tomt udsagn@0"},
      {"too-many-texts", "'A'+'B'+'C'+'D'+'E'+'F'+'G'+'H'+'I'+'J'+'K'", "!For mange tekster@41"},
  };
  CheckCases(cases);
}

// These results are spelt out byte by byte, so they also pin the literal format without going
// through the encoder that the # notation uses. Operands come before their operator: in "2+3*X"
// the product D2 must be finished before D1 can add 2 to it. The last byte of the REP case, 01, is
// the position of the loop start 85.
TEST(CompileFormula, WorkedExamples) {
  const Case cases[] = {
      {"2+3*X", "2+3*X", "80 82 00 00 00 00 00 80 82 00 00 00 00 40 01 D2 D1"},
      {"2*3+X", "2*3+X", "80 82 00 00 00 00 00 80 82 00 00 00 00 40 D2 01 D1"},
      {"2.5", "2.5", "80 82 00 00 00 00 20"},
      {"rep", "REP (X > 1)", "85 01 80 81 00 00 00 00 00 CA FB DF 01"},
      {"x*sin(x)", "x*sin(x)", "01 01 E8 D2"},
  };
  CheckCases(cases);
}

// Operators of one class are emitted from left to right, powers too: "2^3^2" is (2^3)^2 = 64 and
// not 2^9 = 512. The order of the bytes is the sole record of the grouping, since brackets leave
// nothing in the code.
TEST(CompileFormula, PrecedenceAndGrouping) {
  const Case cases[] = {
      {"mul-before-add", "1+2*3", "#1 #2 #3 D2 D1"},
      {"power-from-left", "2^3^2", "#2 #3 D7 #2 D7"},
      {"minus-from-left", "8-3-2", "#8 #3 D0 #2 D0"},
      {"relations-before-and", "1<2 AND 3<4", "#1 #2 C8 #3 #4 C8 F9"},
      {"power-before-mul", "2*3^2", "#2 #3 #2 D7 D2"},
      {"div-mod-mul-one-class", "7 DIV 2 MOD 3 MUL 4", "#7 #2 D4 #3 D5 #4 D6"},
      {"relation-after-arith", "X+1 > 2*X", "01 #1 D1 #2 01 D2 CA"},
      {"or-of-relations", "X<1 OR X>2", "01 #1 C8 01 #2 CA FB"},
  };
  CheckCases(cases);
}

// Minus binds tighter than the power, so "-X^2" negates X before squaring and gives 9 for X = 3,
// not -9. Negation has its own byte F7, apart from the subtraction D0, while a unary plus is
// accepted and leaves no byte.
TEST(CompileFormula, NegationAndUnaryPlus) {
  const Case cases[] = {
      {"neg-binds-first", "-X^2", "01 F7 #2 D7"},
      {"neg-exponent", "2^-1", "#2 #1 F7 D7"},
      {"neg-factor", "2*-3", "#2 #3 F7 D2"},
      {"double-neg", "--X", "01 F7 F7"},
      {"unary-plus", "+X", "01"},
      {"plus-then-minus", "2*+-X", "#2 01 F7 D2"},
      {"neg-group", "-(X+1)", "01 #1 D1 F7"},
      {"neg-after-relation", "1<-2", "#1 #2 F7 C8"},
      {"neg-of-logical", "-SAND", "!Type passer ikke@1"},
  };
  CheckCases(cases);
}

// A prefix operator takes just the operand next to it, so "SIN X^2" squares the sine. In a chain
// the innermost operator is emitted first, which is why the codes of the long case run in the
// reverse order of its words.
TEST(CompileFormula, PrefixOperators) {
  const Case cases[] = {
      {"sin-before-power", "SIN X^2", "01 E8 #2 D7"},
      {"sin-of-group", "SIN(X)+1", "01 E8 #1 D1"},
      {"not-before-and", "NOT X AND Y", "01 F6 02 C1"},
      {"nested", "SQRT ABS LN X", "01 E0 F2 E5"},
      {"every-function", "LN EXP LOG E10 SQR SQRT SIN ARCSIN COS ARCCOS TAN ARCTAN FRAC ABS ROUND INT X",
       "01 F5 F4 F2 F1 ED EC EB EA E9 E8 E5 E4 E3 E2 E1 E0"},
      {"group-then-operator", "COS(X)*SIN(X)", "01 EA 01 E8 D2"},
  };
  CheckCases(cases, 2);
}

// Operand types both accept or refuse an operator and choose its byte: AND becomes C1 between
// numbers but F9 between logicals, and NOT becomes F6 or F8. A refused operator is reported at its
// own position, as in "SAND*2" at 5. ABS passes its operand's type on, which the F9 after "ABS
// SAND" shows.
TEST(CompileFormula, OperandTypes) {
  const Case cases[] = {
      {"real-division", "7/2", "#7 #2 D3"},
      {"int-division", "7 DIV 2", "#7 #2 D4"},
      {"mod-of-real", "2.5 MOD 2", "#2.5 #2 D5"},
      {"bitwise-and", "1 AND 3", "#1 #3 C1"},
      {"logical-and", "SAND AND FALSK", "83 82 F9"},
      {"every-logical", "SAND NAND SAND OR ? NOR SAND XOR SAND NXOR FALSK", "83 83 FA 84 FB 83 FC 83 FD 82 FE"},
      {"every-bitwise", "1 NAND 2 OR 3 NOR 4 XOR 5 NXOR 6", "#1 #2 C2 #3 C3 #4 C4 #5 C5 #6 C6"},
      {"bitwise-not", "NOT 5", "#5 F6"},
      {"logical-not", "NOT SAND", "83 F8"},
      {"not-of-text", "NOT 'A'", "!Type passer ikke@1"},
      {"mixed-and", "1 AND SAND", "!Type passer ikke@3"},
      {"text-plus", "'A'+1", "!Type passer ikke@4"},
      {"logical-times", "SAND*2", "!Type passer ikke@5"},
      {"undecided-is-logical", "? OR SAND", "84 83 FB"},
      {"pi-is-real", "PI*2", "81 #2 D2"},
      {"abs-any", "ABS SAND", "83 F2"},
      {"abs-keeps-logical", "ABS SAND AND SAND", "83 F2 83 F9"},
      {"round-keeps", "ROUND 2.5", "#2.5 F4"},
      {"int", "INT 2.5", "#2.5 F5"},
      {"int-of-logical", "INT SAND", "!Type passer ikke@1"},
      {"sin-of-text", "SIN 'A'", "!Type passer ikke@1"},
      {"w-abs", "ABS W", "00 F2"},
      {"w-equal", "W = W", "00 00 C9"},
      {"w-plus", "W + 1", "!Type passer ikke@3"},
      {"index-is-integer", "INDEX AND 1", "7F #1 C1"},
  };
  CheckCases(cases);
}

// A relation leaves a logical value. Two bracketed relations can therefore be compared with each
// other, but in "1 < 2 < 3" the second < meets a logical and a number and fails at position 7. The
// relations =< and >< (CE and CF) take texts and refuse numbers.
TEST(CompileFormula, Relations) {
  const Case cases[] = {
      {"numbers", "1 < 2.5", "#1 #2.5 C8"},
      {"every-relation", "(1<2)=(1>2)", "#1 #2 C8 #1 #2 CA C9"},
      {"le-ge-ne", "(1<=2)<>(1>=2)", "#1 #2 CB #1 #2 CC CD"},
      {"logicals", "SAND = FALSK", "83 82 C9"},
      {"texts", "'AB' = 'AB'", "'AB 'AB C9"},
      {"number-and-logical", "1 = SAND", "!Type passer ikke@3"},
      {"text-starts", "'A' =< 'ABC'", "'A 'ABC CE"},
      {"text-contains", "'A' >< 'ABC'", "'A 'ABC CF"},
      {"text-relation-numbers", "1 =< 2", "!Type passer ikke@3"},
      {"chained", "1 < 2 < 3", "!Type passer ikke@7"},
  };
  CheckCases(cases);
}

// A type failure does not end the work at once: the operator still leaves a result type and the
// rest is checked. In "SEK SEK X" the inner SEK is handled first, at 5, yet the outer one at 1 is
// reported because it lies further left. The hex escapes for the Danish letters work here because
// the letter after them, N, n or R, is no hex digit and so is not drawn into the escape.
TEST(CompileFormula, TimeAndDateUnits) {
  const Case cases[] = {
      {"sek", "SEK X", "!Type passer ikke@1"},
      {"every-unit-fails", "MIN X", "!Type passer ikke@1"},
      {"time", "TIME X", "!Type passer ikke@1"},
      {"dag", "DAG X", "!Type passer ikke@1"},
      {"maan", "M\x8FN X", "!Type passer ikke@1"},
      {"maan-lower", "m\x86n X", "!Type passer ikke@1"},
      {"aar", "\x8FR X", "!Type passer ikke@1"},
      {"inner-reported", "SIN SEK X", "!Type passer ikke@5"},
      {"leftmost-reported", "SEK SEK X", "!Type passer ikke@1"},
      // SEK leaves an integer, which REP does not take: REP is leftmost.
      {"failed-unit-leaves-integer", "REP SEK SAND", "!Type passer ikke@1"},
  };
  CheckCases(cases);
}

// REP emits 85 where its loop starts, and after its operand FB, which ORs the result into the
// value kept for the loop, then DF with the start's position. In "X>1 OR REP SAND" the field, the
// seven-byte literal and CA fill bytes 1 to 9, so the loop starts at 0A. Nested loops close from
// the inside, hence DF 02 before DF 01.
TEST(CompileFormula, Repetition) {
  const Case cases[] = {
      {"needs-logical", "REP X", "!Type passer ikke@1"},
      {"after-operand", "X>1 OR REP SAND", "01 #1 CA 85 83 FB DF 0A FB"},
      // Each end of repetition refers to its own loop start.
      {"nested", "REP REP (X > 1)", "85 85 01 #1 CA FB DF 02 FB DF 01"},
      {"nested-in-group", "REP (REP SAND AND SAND)", "85 85 83 FB DF 02 83 F9 FB DF 01"},
      {"rep-alone", "REP", "!Tal mangler@1"},
  };
  CheckCases(cases);
}

// The three kinds of bracket are interchangeable, and a closing one need not match the kind that
// opened the group. A group directly after an operand is accepted without an operator and leaves
// two values, as "2(3)" shows; the limit cases below use this to pile up values.
TEST(CompileFormula, Brackets) {
  const Case cases[] = {
      {"group-first", "(1+2)*3", "#1 #2 D1 #3 D2"}, {"double", "((X))", "01"},
      {"close-missing", "1+(2", "!Mangler )@5"},    {"open-missing", "1+2)", "!( mangler@4"},
      {"square-curly", "[1+2}", "#1 #2 D1"},        {"same-code-as-round", "[X+1]*{2}", "01 #1 D1 #2 D2"},
      {"mixed-kinds", "[X+1)", "01 #1 D1"},         {"inner-open-missing", "(1+(2)", "!Mangler )@7"},
      {"group-after-operand", "2(3)", "#2 #3"},     {"type-error-inside", "(1+SAND)", "!Type passer ikke@3"},
  };
  CheckCases(cases);
}

// The message depends on what is met. An infix operator where an operand is due gives "Tal savnes"
// at that operator, while text or a group that ends too early gives "Tal mangler" at the last
// operator or bracket left waiting. After a complete operand, a further operand gives "Operator
// mangler" and a prefix word "Operator savnes", both at the newcomer.
TEST(CompileFormula, MissingParts) {
  const Case cases[] = {
      {"plus-at-end", "1+", "!Tal mangler@2"},
      {"times-first", "*2", "!Tal savnes@1"},
      {"and-first", "AND X", "!Tal savnes@1"},
      {"two-numbers", "2 3", "!Operator mangler@3"},
      {"prefix-after-operand", "X SIN 2", "!Operator savnes@3"},
      {"number-after-group", "SIN(X)2", "!Operator mangler@7"},
      {"name-after-number", "2X", "!Operator mangler@2"},
      {"constant-after-number", "2 PI", "!Operator mangler@3"},
      {"text-after-number", "2 'A'", "!Operator mangler@3"},
      {"undecided-after-number", "2?", "!Operator mangler@2"},
      {"operator-in-group", "(1+)", "!Tal mangler@3"},
      {"two-operators", "1+*2", "!Tal savnes@3"},
      // Reductions that find no operand at all.
      {"empty-group", "()", "!Tal mangler@1"},
      {"open-alone", "(", "!Tal mangler@1"},
      {"minus-alone", "-", "!Tal mangler@1"},
      {"sin-alone", "SIN", "!Tal mangler@1"},
      {"not-alone", "NOT", "!Tal mangler@1"},
      {"group-of-minus", "(-)", "!Tal mangler@2"},
  };
  CheckCases(cases);
}

// The fixed sizes: 20 waiting operators, 20 values, 255 code bytes.
TEST(CompileFormula, Limits) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  std::string lits;  // the code of 1+1+...+1 with 32 ones: 255 bytes
  // The first 1 has no D1, since a plus is emitted after its second operand. That makes 32
  // literals of 7 bytes and 31 plus bytes: 224 + 31 = 255.
  for (int i = 0; i < 32; ++i) lits += i == 0 ? "#1" : " #1 D1";
  // The cases come in pairs, one that just fits and one a single step beyond, reported at the
  // token that no longer fits. Twenty groups "(X)" after the first X put the 21st value at 1 + 19
  // * 3 + 2 = 60. Five loop starts and 15 operands fill the 20 values, so the 16th SAND fails at
  // 20 + 15 * 6 + 2 = 112.
  const Case cases[] = {
      {"twenty-brackets", repeat("(", 20) + "X" + repeat(")", 20), "01"},
      {"operator-stack-full", repeat("(", 21) + "X", "!Formel for lang@21"},
      {"twenty-values", "X" + repeat("(X)", 19), repeat("01 ", 20)},
      {"type-stack-full", "X" + repeat("(X)", 20), "!Formel for lang@60"},
      {"code-255-bytes", repeat("1+", 31) + "1", lits},
      {"code-full", repeat("1+", 32) + "1", "!Formel for lang@65"},
      // Loop starts wait on the value stack beside the operands.
      {"loops-and-values", repeat("REP ", 5) + repeat("(SAND)", 15),
       "85 85 85 85 85 " + repeat("83 ", 15) + "FB DF 05 FB DF 04 FB DF 03 FB DF 02 FB DF 01"},
      {"value-stack-full", repeat("REP ", 5) + repeat("(SAND)", 16), "!Formel for lang@112"},
      {"ten-texts", "'A'" + repeat("('A')", 9), repeat("'A ", 10)},
      {"eleven-texts", "'A'" + repeat("('A')", 10), "!For mange tekster@50"},
  };
  CheckCases(cases);
}

TEST(CompileFormula, FullLengthText) {
  // With 251 blanks in front, a formula of four characters ends exactly at 255, the longest text
  // accepted. A missing bracket is then reported at 256, a position outside the text, and a fifth
  // character is refused at that same position.
  const std::string pad(251, ' ');
  const Case cases[] = {
      {"last-token-ends-text", pad + "X+12", "01 #12 D1"},         {"last-word-ends-text", pad + "1+ X", "#1 01 D1"},
      {"close-missing-after-255", pad + "1+(2", "!Mangler )@256"}, {"plus-at-255", pad + "1+1+", "!Tal mangler@255"},
      {"longer-than-255", pad + "1+1+1", "!Formel for lang@256"},
  };
  CheckCases(cases);
}

// The steps share one session, so each sees the length byte left by the one before, and their
// order matters. A failed compilation leaves the byte alone even after much of the formula has
// been read, whereas an empty formula sets it to 0 although it too is an error.
TEST(CompileFormula, CodeLengthByteAfterFailures) {
  compiler_test::Session s;
  const uint8_t* code = s.State->Slots[1].Code;
  compiler_test::Compile(s, "X+1", 1);
  // One field byte, seven literal bytes and the plus make 9. The failing steps below expect this
  // value to survive, so the test stops here if it differs.
  ASSERT_EQ(code[0], 9);
  struct Step {
    const char* id;
    const char* text;
    int length;
  } steps[] = {
      {"failure-keeps-length", "2 3", 9}, {"late-failure-keeps-length", "1+2+3+(4", 9},
      {"empty-sets-zero", "   ", 0},      {"success-sets-length", "X", 1},
      {"lone-plus-sets-zero", "+", 0},
  };
  for (const Step& st : steps) {
    const compiler_test::Outcome o = compiler_test::Compile(s, st.text, 1);
    EXPECT_EQ(code[0], st.length) << st.id;
    // The one step that succeeds is also the one with length 1, so the length doubles as the
    // expected outcome. A further successful step with another length would need a flag of its
    // own.
    EXPECT_EQ(o.Failed, st.length != 1) << st.id;
  }
}

}  // namespace
