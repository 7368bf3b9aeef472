// Texts packed into reals: unpacking, and the text relations =< and ><.
#include "evaluator/unpack_text.h"
#include "machine.h"

namespace evaluator_test {
namespace {

using namespace compiler;

// Checks that packed texts unpack to their characters and that the text relations work on them.
// "ABC" is 65 + 66/128 + 67/16384 = 65.51971435546875. Values of 0 or less unpack to an empty
// text. For 65 + 1/3 the digits alternate between * and U until the double has only 4 bits left,
// which turns the last * (42) into a ( (40).
TEST(UnpackText, GivesTheCharactersBack) {
  struct {
    const char* Id;
    double Value;
    std::string_view Expect;
  } cases[] = {
      {"empty", 0, ""},
      {"negative", -65, ""},
      {"abc", 65.51971435546875, "ABC"},
      {"five", Packed("HELLO"), "HELLO"},
      {"oe_upper", 91.0, "\x9D"},
      {"letters", Packed("[\\]{|}"), "\x9D\x92\x8F\x9B\x91\x86"},
      {"digits", Packed("1+2"), "1+2"},
      {"runs_out_of_bits", 65 + 1.0 / 3, "A*U*U*U("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(evaluator::UnpackText(c.Value).View(), c.Expect);
  }
}

TEST(TextRelations, StartsWithAndContains) {
  struct {
    const char* Id;
    std::string_view A, B;
    Item Op;
    double Expect;
  } cases[] = {
      {"KA=<K", "KA", "K", ItemTextStarts, Sand},         {"K=<K", "K", "K", ItemTextStarts, Sand},
      {"L=<K", "L", "K", ItemTextStarts, Falsk},          {"J=<K", "J", "K", ItemTextStarts, Falsk},
      {"KAB=<KB", "KAB", "KB", ItemTextStarts, Falsk},    {"KC=<KB", "KC", "KB", ItemTextStarts, Sand},
      {"AB><CABD", "AB", "CABD", ItemTextContains, Sand}, {"AC><CABD", "AC", "CABD", ItemTextContains, Falsk},
      {"empty><X", "", "X", ItemTextContains, Sand},      {"empty><empty", "", "", ItemTextContains, Sand},
      {"X><empty", "X", "", ItemTextContains, Falsk},     {"CABD><AB", "CABD", "AB", ItemTextContains, Falsk},
      {"D><CABD", "D", "CABD", ItemTextContains, Sand},   {"ae><aeoeaa", "|", "[{|}", ItemTextContains, Sand},
  };
  Machine m;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    // A is pushed first. =< asks whether A starts with B, but >< asks whether B contains A, so
    // AB><CABD is Sand and CABD><AB is Falsk. The empty text is contained in each text tried here,
    // itself included.
    EXPECT_EQ(m.Run({L(Packed(c.A)), L(Packed(c.B)), c.Op}), c.Expect);
  }
}

}  // namespace
}  // namespace evaluator_test
