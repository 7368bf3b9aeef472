// The listing of compiled code, item by item.
#include <gtest/gtest.h>

#include "compile_kit.h"

namespace {

// The first column is the position of an item's first byte, so it jumps by the item's length: the
// literal at 3 takes seven bytes and the next item stands at 10. The bracketed operands of the
// second case need no operators between them, which lets one formula show many kinds of item.
TEST(Disassemble, ListsItems) {
  struct Case {
    const char* id;
    const char* formula;
    const char* listing;
  } cases[] = {
      {"rep", "REP (X > 1)",
       "  1  85                    LOOP\n"
       "  2  01                    FIELD 1\n"
       "  3  80 81 00 00 00 00 00  LITERAL 1\n"
       " 10  CA                    >\n"
       " 11  FB                    LOR\n"
       " 12  DF 01                 REP end, loop at 1\n"},
      {"operands", "(SAND)(?)(INDEX)('A')(-2.5*PI)",
       "  1  83                    SAND\n"
       "  2  84                    ?\n"
       "  3  7F                    INDEX\n"
       "  4  80 87 00 00 00 00 02  LITERAL 65\n"
       " 11  80 82 00 00 00 00 20  LITERAL 2.5\n"
       " 18  F7                    *NEG*\n"
       " 19  81                    PI\n"
       " 20  D2                    *\n"},
      {"logical", "NOT SAND AND ?",
       "  1  83                    SAND\n  2  F8                    LNOT\n"
       "  3  84                    ?\n  4  F9                    LAND\n"},
  };
  for (const Case& c : cases) {
    compiler_test::Session s;
    s.State->Slots[1].FormulaText = c.formula;
    compiler::CompileFormula(*s.State, 1);
    EXPECT_EQ(compiler::Disassemble(s.State->Slots[1].Code), c.listing) << c.id;
  }
}

// This code is written by hand, with the length 6 in byte 0. A byte that is no item takes one
// position and the listing goes on after it. The literal at 5 would need bytes up to 11, so it is
// listed as cut off, and its 81 is not read as PI.
TEST(Disassemble, MarksWhatIsNoItem) {
  const uint8_t code[] = {6, 0x40, 0xC0, 0xDF, 0x01, 0x80, 0x81};
  EXPECT_EQ(compiler::Disassemble(code),
            "  1  40                    (not an item)\n"
            "  2  C0                    (not an item)\n"
            "  3  DF 01                 REP end, loop at 1\n"
            "  5  80 81                 LITERAL (cut off)\n");
}

}  // namespace
