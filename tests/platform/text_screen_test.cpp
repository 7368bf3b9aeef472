// The emulated text screen and keyboard where they can go wrong.
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "testkit/pc_fixture.h"

using namespace platform;

namespace {

using Fixture = testkit::PcFixture;

TEST(TextScreen, LineEndOnRow25ScrollsTheWholeScreen) {
  Fixture f;
  Pc& pc = *f.Pc;
  GotoXY(pc, 1, 1);
  WriteText(pc, "first");
  GotoXY(pc, 1, 25);
  WriteText(pc, "last");
  WriteLineEnd(pc);
  // Rows count from 1 in GotoXY but from 0 in Chars: row 25 is index 24, and the scroll moves
  // "last" up to 23.
  EXPECT_EQ(pc.Text.Chars[23][0], 'l');
  EXPECT_EQ(pc.Text.Chars[0][0], ' ');
  EXPECT_EQ(WhereY(pc), 25);
  EXPECT_EQ(WhereX(pc), 1);
}

TEST(TextScreen, WritingPastColumn80WrapsToTheNextRow) {
  Fixture f;
  Pc& pc = *f.Pc;
  // Column 79 is index 78, so two characters fit and "c" opens row 4.
  GotoXY(pc, 79, 3);
  WriteText(pc, "abc");
  EXPECT_EQ(pc.Text.Chars[2][78], 'a');
  EXPECT_EQ(pc.Text.Chars[2][79], 'b');
  EXPECT_EQ(pc.Text.Chars[3][0], 'c');
  EXPECT_EQ(WhereX(pc), 2);
  EXPECT_EQ(WhereY(pc), 4);
}

TEST(Keyboard, ExtendedKeyReadsAsZeroThenScanCode) {
  Fixture f;
  Pc& pc = *f.Pc;
  // A key is its scan code, then its character; character 0 makes ReadKey deliver two values.
  PushKey(pc, {59, 0});
  PushKey(pc, {0, 'a'});
  EXPECT_EQ(ReadKey(pc), 0);
  EXPECT_EQ(ReadKey(pc), 59);
  EXPECT_EQ(ReadKey(pc), 'a');
}

TEST(Keyboard, InsToggleFlipsAsTheKeyEntersTheQueue) {
  Fixture f;
  Pc& pc = *f.Pc;
  EXPECT_EQ(ShiftState(pc) & InsertToggleBit, 0);
  // Nothing calls ReadKey here, so the toggle cannot depend on the key being read.
  PushKey(pc, {82, 0});
  EXPECT_NE(ShiftState(pc) & InsertToggleBit, 0);
  PushKey(pc, {82, 0});
  EXPECT_EQ(ShiftState(pc) & InsertToggleBit, 0);
}

}  // namespace
