// Names in formulas: which fields a slot may name, INDEX, and indexes
// checked against row 0 of the sample table.
#include <gtest/gtest.h>

#include "case_table.h"
#include "compiler/messages.h"
#include "compiler/resolve_name.h"

namespace {

using compiler_test::Case;
using compiler_test::CheckCases;

// The second argument of CheckCases is the slot the formula is compiled for. An expected text is
// the compiled code in hex, operands before their operator, or "!" with a message and the 1-based
// position it points at. INDEX takes no index of its own, while a bare point after X counts as
// none, so "X." gives the same item as "X".
TEST(ResolveName, NamesBySlot) {
  const Case slot1[] = {
      {"w", "W", "00"},
      {"x", "X", "01"},
      {"x-lower", "x", "01"},
      {"y-not-yet", "Y", "!Ukendt felt@1"},
      {"z", "Z", "!Ukendt felt@1"},
      {"xx", "XX", "!Ukendt felt@1"},
      {"x1", "X1", "!Ukendt felt@1"},
      {"sinus", "SINUS", "!Ukendt felt@1"},
      {"index", "INDEX", "7F"},
      {"index-with-point", "INDEX.1", "!Ukendt felt@1"},
      {"x-point", "X.", "01"},
      {"x-letter-index", "X.A", "!Illegal index@1"},
      {"x-two-points", "X.1.5", "!Illegal index@1"},
      {"x-unlabelled-index", "X.2", "!Illegal index@1"},
  };
  CheckCases(slot1, 1);
  // A slot may name the curves before it but not its own: Y is known here, Y2 is not yet.
  const Case slot2[] = {
      {"y", "Y", "02"},
      {"x", "X+Y", "01 02 D1"},
      {"own-curve", "Y2", "!Ukendt felt@1"},
  };
  CheckCases(slot2, 2);
  const Case slot3[] = {
      {"y2", "Y2", "03"},
      {"y", "Y*Y2", "02 03 D2"},
      {"own-curve", "Y3", "!Ukendt felt@1"},
  };
  CheckCases(slot3, 3);
  // The item of a curve is its number plus one, so Y8 gives 09 and Y7 gives 08.
  const Case slot9[] = {{"y8", "Y8+Y7", "09 08 D1"}, {"w", "ABS W", "00 F2"}};
  CheckCases(slot9, 9);
}

TEST(ResolveName, IndexMustBeALabelOfRowZero) {
  // X in slot 1 needs the index in both field 0 and field 1 of the row, W only in field 0. An
  // index of 40000 is refused even though both fields hold it.
  struct Row0Case {
    const char* id;
    double field0, field1;
    const char* word;
    bool resolves;
  } cases[] = {
      {"both-fields", 2, 2, "X.2", true},         {"leading-zero", 2, 2, "X.002", true},
      {"field-1-differs", 2, 3, "X.2", false},    {"field-0-differs", 3, 2, "X.2", false},
      {"other-index", 2, 2, "X.3", false},        {"zero", 0, 0, "X.0", true},
      {"largest", 32767, 32767, "X.32767", true}, {"beyond-16-bits", 40000, 40000, "X.40000", false},
      {"w-field-0-only", 5, 0, "W.5", true},
  };
  for (const Row0Case& c : cases) {
    compiler_test::Session s;
    s.Row0.Field[0] = c.field0;
    s.Row0.Field[1] = c.field1;
    const char* message = nullptr;
    const uint8_t item = compiler::ResolveName(*s.State, 1, c.word, message);
    if (c.resolves) {
      EXPECT_EQ(item, c.word[0] == 'W' ? 0 : 1) << c.id;
    } else {
      EXPECT_EQ(item, compiler::NameFailed) << c.id;
      EXPECT_STREQ(message, compiler::MsgIllegalIndex) << c.id;
    }
    // The same word in a formula gives the same field item or message.
    const compiler_test::Outcome o = compiler_test::Compile(s, std::string("ABS ") + c.word, 1);
    EXPECT_EQ(o.Failed, !c.resolves) << c.id;
    if (!c.resolves) {
      // "ABS " takes four characters, so the faulty word starts at position 5.
      EXPECT_EQ(compiler_test::Describe(o), "!Illegal index@5") << c.id;
    }
  }
}

// INDEX works as an operand of AND, but comparing it with SAND is a type fault, reported at the
// relation: the equals sign is character 7.
TEST(ResolveName, IndexTypeIsInteger) {
  const Case cases[] = {
      {"index-and", "INDEX AND 1", "7F #1 C1"},
      {"index-equals-logical", "INDEX = SAND", "!Type passer ikke@7"},
  };
  CheckCases(cases);
}

}  // namespace
