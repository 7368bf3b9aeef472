// The field editor as the user meets it: keys typed into a field, the text
// and key code it hands back, where the cursor stood and what the cells
// showed while the field was open.
#include "console/field_editor.h"

#include <gtest/gtest.h>

#include "key_feed.h"

using consoletest::Cells;
using consoletest::EditorBench;
using consoletest::Repeat;

namespace {

// The high half of an attribute is the background and the low half the text colour: background 7
// and text 6, as EditorBench sets them, give 0x76. Swapping the halves gives the inverted 0x67.
constexpr uint8_t Normal = 0x76;    // brown on light grey
constexpr uint8_t Inverted = 0x67;  // light grey on brown

// Enter hands back 13, and the other keys that end the field hand back their scan code, for
// instance 72 for Up. cursorCell counts from 1. It and shown describe the screen just before the
// last key takes effect, so they may differ from the final state.
struct Case {
  const char* id;
  const char* text;  // the caller's text on entry
  int column;        // where the field starts (row 5)
  bool insert;       // the keyboard's Insert toggle on entry
  std::string keys;
  const char* want;  // the text handed back
  int result;
  int cursorCell;     // the cell under the cursor at the last key wait
  const char* shown;  // the field's cells at the last key wait
};

// Typing replaces or inserts by the Insert toggle, but on the last cell the cursor stays and each
// further character replaces the one there: in a 10-cell field A to L leaves ABCDEFGHIL. Left on
// cell 1, Right on the last cell and End on a full field leave the editor; elsewhere they only
// move the cursor. In the 10-cell case nine Rights reach cell 10 and the tenth ends with 77.
// Trailing blanks are dropped from the text handed back, leading ones kept.
const Case Cases[] = {
    {"enter-keeps-text", "12", 10, false, "<Enter>", "12", 13, 1, "12        "},
    {"overwrite-replaces", "10", 10, false, "5<Enter>", "50", 13, 2, "50        "},
    {"insert-shifts-right", "10", 10, true, "5<Enter>", "510", 13, 2, "510       "},
    {"insert-loses-last-cell", "ABCDEFGHIJ", 10, true, "X<Enter>", "XABCDEFGHI", 13, 2, "XABCDEFGHI"},
    {"last-cell-typed-again", "", 10, false, "ABCDEFGHIJKL<Enter>", "ABCDEFGHIL", 13, 10, "ABCDEFGHIL"},
    {"last-cell-typed-again-insert", "", 10, true, "ABCDEFGHIJKL<Enter>", "ABCDEFGHIL", 13, 10, "ABCDEFGHIL"},
    {"text-cut-to-width", "ABCDEFGHIJKLMN", 10, false, "<Enter>", "ABCDEFGHIJ", 13, 1, "ABCDEFGHIJ"},
    {"field-shortened-at-75", "ABCDEFGHIJ", 75, false, "<Right><Right><Enter>", "ABCDEF", 13, 3, "ABCDEF"},
    {"right-on-last-cell-at-75", "", 75, false, Repeat("<Right>", 6), "", 77, 6, "      "},
    {"backspace-deletes-before", "ABC", 10, false, "<End><BS><Enter>", "AB", 13, 3, "AB        "},
    {"backspace-in-middle", "ABCD", 10, false, "<Right><Right><BS><Enter>", "ACD", 13, 2, "ACD       "},
    {"backspace-on-cell-1", "ABC", 10, false, "<BS><Enter>", "ABC", 13, 1, "ABC       "},
    {"home", "ABC", 10, false, "<End><Home>X<Enter>", "XBC", 13, 2, "XBC       "},
    {"left-inside", "ABC", 10, false, "<Right><Right><Left>X<Enter>", "AXC", 13, 3, "AXC       "},
    {"left-on-cell-1-ends", "ABC", 10, false, "<Left>", "ABC", 75, 1, "ABC       "},
    {"right-inside", "ABC", 10, false, "<Right>X<Enter>", "AXC", 13, 3, "AXC       "},
    {"right-on-cell-w-ends", "AB", 10, false, Repeat("<Right>", 10), "AB", 77, 10, "AB        "},
    {"end-on-empty", "", 10, false, "<End><Enter>", "", 13, 1, "          "},
    {"end-on-partial", "AB", 10, false, "<End><Enter>", "AB", 13, 3, "AB        "},
    {"end-after-inner-blank", "A B", 10, false, "<End>C<Enter>", "A BC", 13, 5, "A BC      "},
    {"end-on-full-ends", "ABCDEFGHIJ", 10, false, "<End>", "ABCDEFGHIJ", 79, 1, "ABCDEFGHIJ"},
    {"end-on-full-after-typing", "ABCDEFGHI", 10, false, "<End>J<End>", "ABCDEFGHIJ", 79, 10, "ABCDEFGHIJ"},
    {"up-ends", "5", 10, false, "<Up>", "5", 72, 1, "5         "},
    {"down-ends-with-changes", "5", 10, false, "7<Down>", "7", 80, 2, "7         "},
    {"ctrl-end-ends", "CURVES01.HGL", 27, false, "<C-End>", "CURVES01.HGL", 117, 1, "CURVES01.HGL"},
    {"ins-to-insert-goes-on", "AB", 10, false, "<Ins>X<Enter>", "XAB", 13, 2, "XAB       "},
    {"ins-to-overwrite-goes-on", "AB", 10, true, "<Ins>X<Enter>", "XB", 13, 2, "XB        "},
    {"del-under-cursor", "ABC", 10, false, "<Del><Enter>", "BC", 13, 1, "BC        "},
    {"del-on-blank-closes-gap", "A  B", 10, false, "<Right><Del><Enter>", "A B", 13, 2, "A B       "},
    {"del-on-last-cell", "ABCDEFGHIJ", 10, false, Repeat("<Right>", 9) + "<Del><Enter>", "ABCDEFGHI", 13, 10,
     "ABCDEFGHI "},
    {"extended-keys-ignored", "AB", 10, false, "<F1><PgUp><PgDn><C-Home><Alt-8><Enter>", "AB", 13, 1, "AB        "},
    {"control-characters-typed", "", 10, false, "<Esc><Tab><C-BS><Enter>", "\x1b\t\x7f", 13, 4, "\x1b\t\x7f       "},
    {"ctrl-m-and-ctrl-h-typed", "", 10, false, "<C-M><C-H><Enter>", "\r\b", 13, 3, "\r\b        "},
    {"leading-blanks-kept", " 5", 10, false, "<Enter>", " 5", 13, 1, " 5        "},
    {"trailing-blanks-dropped", "5  ", 10, false, "<Enter>", "5", 13, 1, "5         "},
    {"all-blank-gives-empty", "   ", 10, false, "<Enter>", "", 13, 1, "          "},
    {"danish-letters", "", 10, false, "æøåÆØÅ<Enter>", "\x91\x9b\x86\x92\x9d\x8f", 13, 7,
     "\x91\x9b\x86\x92\x9d\x8f    "},
};

TEST(FieldEdit, KeySequences) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.id);
    EditorBench b(c.keys);
    // The toggle is the state found on entry, so it has to be set before the editor is called; an
    // Ins key in the script changes it afterwards.
    b.SetInsert(c.insert);
    // FieldEdit takes no position: the field starts wherever the cursor stands.
    platform::GotoXY(*b.Pc, c.column, 5);
    std::string text = c.text;
    // Column 27 is used by the case with a file name alone, and it selects the wide field.
    const int width = c.column == 27 ? 48 : 10;
    // A field is cut at the screen's right edge: from column 75 only 81 - 75 = 6 of 10 cells
    // remain, while 48 cells from column 27 fit.
    const int cells = std::min(width, 81 - c.column);
    EXPECT_EQ(console::FieldEdit(*b.Pc, text, static_cast<int16_t>(width)), c.result);
    EXPECT_EQ(text, c.want);
    // Keys left over mean that the editor ended too early. Asking for too many is reported by the
    // feed itself.
    EXPECT_TRUE(b.AllKeysUsed());
    // LastWait takes the last element, which must not be done on an empty list, so the test stops
    // here instead of going on.
    ASSERT_FALSE(b.Feed.Waits.empty());
    const platform::TextScreen& seen = b.LastWait();
    // Screen columns count from 1, and so do the cells: a cursor in the field's own start column
    // is on cell 1.
    EXPECT_EQ(seen.CursorColumn - c.column + 1, c.cursorCell);
    EXPECT_EQ(seen.CursorRow, 5);
    std::string shown = c.shown;
    // The wanted cells are filled up with blanks to the field's real width, so a case may give
    // just the text.
    shown.resize(static_cast<size_t>(cells), ' ');
    EXPECT_EQ(Cells(seen, c.column, 5, cells), shown);
    // Afterwards the field shows the same characters in the normal colours.
    std::string after = text;
    after.resize(static_cast<size_t>(cells), ' ');
    EXPECT_EQ(Cells(b.Pc->Text, c.column, 5, cells), after);
    // The arrays count from 0, so index 4 is row 5 and col - 1 is the column.
    for (int col = c.column; col < c.column + cells; ++col) EXPECT_EQ(b.Pc->Text.Attrs[4][col - 1], Normal) << col;
  }
}

// This looks at the colours at every key wait, not only at the end, and at the cells on both sides
// of the field, where an inversion one cell too wide would show.
TEST(FieldEdit, InvertedWhileEditingNormalAfterwards) {
  EditorBench b("7<Enter>");
  platform::GotoXY(*b.Pc, 10, 12);
  std::string text = "10";
  EXPECT_EQ(console::FieldEdit(*b.Pc, text, 10), 13);
  // Two keys give two waits: the first shows the field as opened, the second after the 7. The
  // count is asserted because both are indexed below.
  ASSERT_EQ(b.Feed.Waits.size(), 2u);
  for (const platform::TextScreen& seen : b.Feed.Waits) {
    for (int col = 10; col <= 19; ++col) EXPECT_EQ(seen.Attrs[11][col - 1], Inverted) << col;
    // Index 8 is column 9 and index 19 is column 20, the neighbours of a field that fills columns
    // 10 to 19.
    EXPECT_EQ(seen.Attrs[11][8], Normal) << "the cell before the field";
    EXPECT_EQ(seen.Attrs[11][19], Normal) << "the cell after the field";
  }
  EXPECT_EQ(Cells(b.Feed.Waits[0], 10, 12, 10), "10        ");
  EXPECT_EQ(Cells(b.Feed.Waits[1], 10, 12, 10), "70        ");
  for (int col = 9; col <= 20; ++col) EXPECT_EQ(b.Pc->Text.Attrs[11][col - 1], Normal) << col;
  EXPECT_EQ(text, "70");
  EXPECT_EQ(b.Pc->Text.CursorColumn, 19) << "the cursor is left on the last cell";
  EXPECT_EQ(b.Pc->Text.CursorRow, 12);
}

// Six cells are left from column 75. A to F fill them, then G and H each replace the sixth, which
// gives ABCDEH.
TEST(FieldEdit, FieldEndingAtColumn80DoesNotWrap) {
  EditorBench b("ABCDEFGH<Enter>");
  platform::GotoXY(*b.Pc, 75, 5);
  std::string text;
  EXPECT_EQ(console::FieldEdit(*b.Pc, text, 10), 13);
  EXPECT_EQ(text, "ABCDEH");
  EXPECT_EQ(Cells(b.Pc->Text, 75, 5, 6), "ABCDEH");
  // Were the field not cut, its last four cells would run on into columns 1 to 4 of row 6.
  EXPECT_EQ(Cells(b.Pc->Text, 1, 6, 4), "    ");
  for (int col = 1; col <= 4; ++col) EXPECT_EQ(b.Pc->Text.Attrs[5][col - 1], Normal);
}

TEST(FieldEdit, CursorShapeFollowsTheInsertToggle) {
  struct ShapeCase {
    const char* id;
    uint8_t start, end;  // the cursor found on entry
    bool insert;
    const char* keys;
    int wantStart, wantEnd;  // at the last key wait, and left so afterwards
  } cases[] = {
      {"insert-thin", 13, 14, true, "<Enter>", 13, 14},
      {"overwrite-block", 13, 14, false, "<Enter>", 1, 14},
      {"insert-from-block", 1, 14, true, "<Enter>", 13, 14},
      {"small-cursor-insert", 6, 7, true, "<Enter>", 6, 7},
      {"small-cursor-overwrite", 6, 7, false, "<Enter>", 1, 7},
      {"ins-switches-to-block", 13, 14, true, "<Ins><Enter>", 1, 14},
      {"ins-switches-to-thin", 13, 14, false, "<Ins><Enter>", 13, 14},
      {"ins-twice", 13, 14, false, "<Ins><Ins><Enter>", 1, 14},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.id);
    EditorBench b(c.keys);
    b.SetInsert(c.insert);
    platform::SetCursorShape(*b.Pc, c.start, c.end);
    platform::GotoXY(*b.Pc, 10, 5);
    std::string text = "1";
    EXPECT_EQ(console::FieldEdit(*b.Pc, text, 10), 13);
    EXPECT_EQ(b.LastWait().CursorStart, c.wantStart);
    EXPECT_EQ(b.LastWait().CursorEnd, c.wantEnd);
    EXPECT_EQ(b.Pc->Text.CursorStart, c.wantStart) << "the shape is not changed back";
    EXPECT_EQ(b.Pc->Text.CursorEnd, c.wantEnd);
  }
}

// A width of 0 leaves nothing to edit: the call empties the text, writes nothing on the screen and
// returns 32. The script is empty, so even one key wait would be reported as a failure by the
// feed.
TEST(FieldEdit, NoCellsLeftReturnsAtOnce) {
  EditorBench b("");
  platform::GotoXY(*b.Pc, 10, 5);
  std::string text = "ABC";
  EXPECT_EQ(console::FieldEdit(*b.Pc, text, 0), 32);
  EXPECT_EQ(text, "");
  EXPECT_TRUE(b.Feed.Waits.empty()) << "no key is read";
  EXPECT_EQ(Cells(b.Pc->Text, 10, 5, 3), "   ");
}

}  // namespace
