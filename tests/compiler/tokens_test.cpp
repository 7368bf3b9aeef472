// How the formula text is read: preparation, quoted texts, numbers,
// relations, words and characters outside every class.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "case_table.h"
#include "compiler/prepare_formula.h"
#include "compiler/real48.h"
#include "compiler/tokens.h"

namespace {

using compiler_test::Case;
using compiler_test::CheckCases;

// A missing quote is reported at the quote that opened the text, as in the third-quote case, where
// the lone one is character 7. Only the first five characters of a text reach the code, so
// 'ABCDEFG' and 'ABCDE' compile to the same operand. Case is kept inside quotes, unlike in the
// rest of the formula, and brackets there are plain characters.
TEST(Tokens, QuotedTexts) {
  const Case cases[] = {
      {"one-quote", "A'", "!' mangler@2"},
      {"third-quote", "'A' = '", "!' mangler@7"},
      {"case-kept", "'abc' = 'ABC'", "'abc 'ABC C9"},
      {"empty-text", "''", "80 00 00 00 00 00 00"},
      {"brackets-inside-mean-nothing", "'(]' = 'x'", "'(] 'x C9"},
      {"only-five-count", "'ABCDEFG' = 'ABCDE'", "'ABCDE 'ABCDE C9"},
      {"danish-kept", "'\x91\x9B\x86' >< '\x92'", "'\x91\x9B\x86 '\x92 CF"},
      {"texts-in-order", "'A' < 'B'", "'A 'B C8"},
      {"quote-inside-word-ends-it", "X'A'", "!Operator mangler@2"},
      {"carriage-return-is-no-text", "X+\r", "!Illegalt tal@3"},
  };
  CheckCases(cases);
}

// Preparation turns lower case into capitals and treats the three kinds of bracket alike.
// Positions in messages still count the blanks of the typed text: in danish-after-a-run the Danish
// letter is the twelfth character, and 12 is what the message gives. The long texts place the
// changing character after a run of unchanged ones, at the ninth character or at the very end, so
// that handling several characters at a time would be caught out if it missed one.
TEST(Tokens, Folding) {
  const Case cases[] = {
      {"lower-case-words", "sin x", "01 E8"},
      {"brackets", "[X+1]*{2}", "01 #1 D1 #2 D2"},
      {"danish-lower", "\x86r x", "!Type passer ikke@1"},  // år is the unit ÅR
      {"hex-lower", "$ff", "#255"},
      {"exponent-lower", "1e3", "#1000"},
      // Long texts: runs of characters that stay beside runs that change.
      {"long-mixed", "X+1 + X+2 + sin(x) + [X] ", "01 #1 D1 01 D1 #2 D1 01 E8 D1 01 D1"},
      {"change-at-the-ninth", "X + X + x + X + X", "01 01 D1 01 D1 01 D1 01 D1"},
      {"change-at-the-end", "X + X + X + X + X + x", "01 01 D1 01 D1 01 D1 01 D1 01 D1"},
      {"danish-after-a-run", "X+1 + X+2 +\x86r x", "!Type passer ikke@12"},
      {"return-after-a-run", "X+1 + X+2 + \r", "!Illegalt tal@13"},
  };
  CheckCases(cases);
}

// A number takes its whole run of digits, points and exponent before it is judged, so a fault is
// reported at its first character: 2EXP(1) fails at 1 because the E is read as an exponent. A
// minus belongs to the number only straight after the E, which makes 1E-3 one number and 1E2-1 a
// subtraction. Too small a value becomes zero and too large a one is a fault. $FFFFFFFFFF is 2^40
// - 1, whose 40 one bits the 6-byte real holds exactly; 32 such digits make about 3.4E38, beyond
// its largest value of about 1.7E38.
TEST(Tokens, Numbers) {
  const Case cases[] = {
      {"point-first", ".5", "#0.5"},
      {"point-last", "5.", "!Illegalt tal@1"},
      {"two-points", "1.2.3", "!Illegalt tal@1"},
      {"point-alone", "X+.", "!Illegalt tal@3"},
      {"negative-exponent", "1E-3", "#0.001"},
      {"plus-exponent", "1E+3", "!Illegalt tal@1"},
      {"exponent-without-digits", "2EXP(1)", "!Illegalt tal@1"},
      {"exponent-with-point", "1E2.5", "!Illegalt tal@1"},
      {"whole-is-integer", "2.0 AND 1", "#2 #1 C1"},
      {"beyond-real", "X+1E39", "!Illegalt tal@3"},
      {"below-real-is-zero", "1E-40", "80 00 00 00 00 00 00"},
      {"far-below-real-is-zero", "1E-999", "80 00 00 00 00 00 00"},
      {"far-beyond-real", "1E999", "!Illegalt tal@1"},
      // Longer than the 11-character token buffer: converted whole.
      {"twelve-digits", "123456789012", "#123456789012"},
      {"long-fraction", "0.000000000001", "#1E-12"},
      {"many-digits", "1000000000000000000000000000000", "#1E30"},
      {"hex", "$1F", "#31"},
      {"hex-largest-fraction", "$FFFFFFFFFF", "#1099511627775"},
      {"hex-huge-but-fits", "$FFFFFFFFFF000000000000000000000", "#0x1.FFFFFFFFFEp123"},
      {"hex-beyond-real", "$FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "!Illegalt tal@1"},
      {"hex-without-digit", "$G", "!Illegalt tal@1"},
      {"hex-then-blank", "1+$ ", "!Illegalt tal@3"},
      {"hex-then-word", "$1FX", "!Operator mangler@4"},
      {"number-then-word", "2Y", "!Operator mangler@2"},
      // Where a number ends, the next token starts.
      {"word-after-exponent", "1E5X", "!Operator mangler@4"},
      {"minus-after-exponent-subtracts", "1E2-1", "#100 #1 D0"},
      {"minus-after-number-subtracts", "2.5-1", "#2.5 #1 D0"},
      {"point-after-exponent-in-number", "1E2.5+X", "!Illegalt tal@1"},
      {"points-after-fraction-in-number", "1.5..+X", "!Illegalt tal@1"},
      {"bad-number-ends-after-its-run", "1.2.3 Y", "!Illegalt tal@1"},
      {"exponent-sign-then-word", "1E-X", "!Illegalt tal@1"},
  };
  // Slot 2 makes Y a known field, so the fault in "2Y" can only be the missing operator.
  CheckCases(cases, 2);
}

// A decimal takes the value the library's conversion gives it, rounded to
// the 6-byte real, whichever way it is read (short ones by a quicker way).
TEST(Tokens, DecimalsAsTheLibraryConvertsThem) {
  // The seed is fixed, so a text that fails comes back on the next run.
  uint64_t seed = 2024;
  auto next = [&](int below) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    // The low bits of such a generator repeat after short periods, so they are shifted out. The 31
    // bits left also keep the result within int.
    return static_cast<int>((seed >> 33) % static_cast<uint64_t>(below));
  };
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    // A quarter of the texts have no whole digits and a third ask for no fraction; otherwise each
    // part has 1 to 18 digits.
    const int whole = next(4) == 0 ? 0 : 1 + next(18), fraction = next(3) == 0 ? 0 : 1 + next(18);
    for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + next(10));
    // A text without whole digits gets a point and at least one digit, such as ".7", even when no
    // fraction was drawn. With whole digits and no fraction the point is left out, since a number
    // may not end in one.
    if (fraction > 0 || whole == 0) text += '.';
    for (int i = 0; i < fraction || (whole == 0 && i == 0); ++i) text += static_cast<char>('0' + next(10));
    // Half the texts get an exponent from 0 to 39, about half of those negative.
    if (next(2) == 0) text += (next(2) == 0 ? "E-" : "E") + std::to_string(next(40));
    SCOPED_TRACE(text);
    compiler::PreparedFormula p;
    int pos = 0;
    // A null result means the text was prepared; a fault here would leave nothing sensible to
    // read.
    ASSERT_EQ(compiler::PrepareFormula(text, p, pos), nullptr);
    compiler::NumberToken t;
    const bool read = compiler::ReadDecimal(p, 1, t);
    const std::string full = text[0] == '.' ? "0" + text : text;
    double v = 0;
    // With at most 18 whole digits and E39 the value stays below 1E57, well within a double, so
    // only the step to the 6-byte real can refuse it.
    std::from_chars(full.data(), full.data() + full.size(), v);
    uint8_t real[6];
    // Where the reference value does not fit the real, ReadDecimal must refuse the text as well.
    if (!compiler::EncodeReal48(v, real)) {
      EXPECT_FALSE(read);
      continue;
    }
    ASSERT_TRUE(read);
    // Last is the 1-based position of the number's last character, so it equals the length when
    // the whole text is the number.
    EXPECT_EQ(t.Last, static_cast<int>(text.size()));
    EXPECT_EQ(std::memcmp(t.Real, real, 6), 0);
    // Value has to be the rounded number that the six bytes hold, not the more precise double they
    // were made from.
    EXPECT_EQ(t.Value, compiler::DecodeReal48(real));
  }
}

// Relation characters standing together are read as one relation, so "<=>" is reported at its
// first character instead of being split. The forms =< and >< are accepted, but => is not. The
// last case shows the order of operations: 4^5 is worked out before the division, and the product
// 2*3 before it, giving (X-1)+((2*3)/(4^5)).
TEST(Tokens, RelationsAndCharacters) {
  const Case cases[] = {
      {"greater-equal-reversed", "1 => 2", "!Illegal relation@3"},
      {"double-less", "1 << 2", "!Illegal relation@3"},
      {"long-run", "1 <=> 2", "!Illegal relation@3"},
      {"text-relation", "'A' =< 'B'", "'A 'B CE"},
      {"text-relation-2", "'A' >< 'B'", "'A 'B CF"},
      {"unknown-relation-first", "=> 2", "!Illegal relation@1"},
      {"comma", "X,1", "!Illegalt tal@2"},
      {"hash-where-operator-belongs", "X #", "!Illegalt tal@3"},
      {"tab", "X\t+1", "!Illegalt tal@2"},
      {"accented-letter", "\x82", "!Illegalt tal@1"},
      {"colon", ":", "!Illegalt tal@1"},
      {"every-operator", "X-1+2*3/4^5", "01 #1 D0 #2 #3 D2 #4 #5 D7 D3 D1"},
  };
  CheckCases(cases);
}

// Letters and digits in a row make one word, so SIN2 is an unknown field and not SIN followed by
// 2, and E10 is a word and not an exponent. A long word is passed over whole and reported at its
// start. The cases run in slot 3, where Y2 is a known field.
TEST(Tokens, Words) {
  const Case cases[] = {
      {"digits-in-word", "Y2", "03"},
      {"e10-is-word", "E10 X", "01 E3"},
      {"keyword-prefix-is-no-keyword", "SINUS", "!Ukendt felt@1"},
      {"keyword-and-digit", "SIN2", "!Ukendt felt@1"},
      {"cut-to-eleven-still-unknown", "X.1234567890123", "!Illegal index@1"},
      {"long-word-passes-whole", "ABCDEFGHIJKLMNO+", "!Ukendt felt@1"},
      {"danish-capital-is-letter", "\x9DX", "!Ukendt felt@1"},
  };
  CheckCases(cases, 3);
}

}  // namespace
