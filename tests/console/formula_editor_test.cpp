// The formula window editor as the user meets it: keys typed into the
// window, the text it hands back, where the cursor stood at the last key
// wait and what the window shows.
#include "console/formula_editor.h"

#include <gtest/gtest.h>

#include "key_feed.h"

using consoletest::Cells;
using consoletest::EditorBench;
using consoletest::Repeat;

namespace {

// The formula screen's window: 50 x 5 at column 24, row 3; and a small
// 5 x 2 window at column 10, row 5 where the capacity (10) is easy to see.
struct Geometry {
  // The order is that of FormulaEdit's parameters, with each width or height after its own start.
  // The geometries below are filled in by position, so changing the order here would silently swap
  // values.
  int x, width, y, height;
};
// 50 x 5 cells give a capacity of 250 characters.
constexpr Geometry Big{24, 50, 3, 5};
constexpr Geometry Small{10, 5, 5, 2};

// Exactly as many characters as the big window holds, so one more has no room.
const std::string Digits250 = Repeat("0123456789", 25);
// 10 x 25 letters and five more make 255, five beyond the big window. The first character that
// does not fit is the Z, so the tests can tell whether the 251st was lost or pulled in.
const std::string Letters255 = Repeat("ABCDEFGHIJKLMNOPQRSTUVWXY", 10) + "Zabcd";

// start and cursor are offsets into the text counted from 0, running on from line to line: in the
// small window offset 7 is the third cell of the second line. Unlike in the field editor's cases,
// shown is the window after the editor has returned.
struct Case {
  const char* id;
  Geometry g;
  std::string text;
  int start;
  std::string keys;
  std::string want;   // the text afterwards
  int cursor;         // p at the last key wait
  std::string shown;  // the window's cells at the end, line after line (blank-filled)
};

// Typing inserts whatever the Ins key does. The cursor may stand beyond the text, and a character
// typed there fills the gap with blanks; blanks left at the end are not kept. In a full window the
// last character falls out, and on the last cell typing replaces: X then Y there leaves Y. After
// End on a full window the cursor is past the last cell, where X is ignored and Backspace removes
// the last character. Esc hands back the original text uncut, while the window goes on showing the
// edited one.
const Case Cases[] = {
    {"start-on-seventh-char", Big, "SIN(X)+Y", 6, "<Enter>", "SIN(X)+Y", 6, "SIN(X)+Y"},
    {"typing-inserts", Big, "AB", 0, "X<Enter>", "XAB", 1, "XAB"},
    {"typing-in-the-middle", Small, "ABCD", 2, "XY<Enter>", "ABXYCD", 4, "ABXYCD"},
    {"typing-flows-to-next-line", Small, "ABCDE", 0, "X<Enter>", "XABCDE", 1, "XABCDE"},
    {"gap-filled-with-blanks", Big, "AB", 0, Repeat("<Right>", 5) + "C<Enter>", "AB   C", 6, "AB   C"},
    {"gap-after-down", Small, "AB", 1, "<Down>C<Enter>", "AB    C", 7, "AB    C"},
    {"blank-at-end-not-kept", Big, "AB", 0, "<End> <End>C<Enter>", "ABC", 3, "ABC"},
    {"blank-at-end-moves-on", Big, "AB", 0, "<End> C<Enter>", "AB C", 4, "AB C"},
    {"backspace", Big, "ABC", 0, "<End><BS><Enter>", "AB", 2, "AB"},
    {"backspace-in-middle", Small, "ABCDEFG", 6, "<BS><Enter>", "ABCDEG", 5, "ABCDEG"},
    {"backspace-beyond-end", Big, "AB", 5, "<BS><Enter>", "AB", 4, "AB"},
    {"backspace-at-start", Big, "AB", 0, "<BS><Enter>", "AB", 0, "AB"},
    {"ctrl-backspace", Big, "ABCDE", 3, "<C-BS><Enter>", "DE", 0, "DE"},
    {"ctrl-backspace-beyond-end", Big, "AB", 5, "<C-BS><Enter>", "", 0, ""},
    {"alt-8-acts-as-ctrl-backspace", Big, "ABCDE", 2, "<Alt-8><Enter>", "CDE", 0, "CDE"},
    {"home", Small, "ABCDEFG", 7, "<Home>X<Enter>", "XABCDEFG", 1, "XABCDEFG"},
    {"up", Small, "ABCDEFG", 7, "<Up>X<Enter>", "ABXCDEFG", 3, "ABXCDEFG"},
    {"up-on-first-line", Small, "ABC", 2, "<Up><Enter>", "ABC", 2, "ABC"},
    {"left", Small, "ABC", 2, "<Left>X<Enter>", "AXBC", 2, "AXBC"},
    {"left-at-start", Small, "ABC", 0, "<Left><Enter>", "ABC", 0, "ABC"},
    {"right-stops-at-last-cell", Small, "ABC", 8, "<Right><Right><Enter>", "ABC", 9, "ABC"},
    {"end", Small, "ABCDEFG", 0, "<End>X<Enter>", "ABCDEFGX", 8, "ABCDEFGX"},
    {"down", Small, "ABCDEFG", 1, "<Down>X<Enter>", "ABCDEFXG", 7, "ABCDEFXG"},
    {"down-on-last-line", Small, "ABCDEFG", 6, "<Down><Enter>", "ABCDEFG", 6, "ABCDEFG"},
    {"down-on-big-window", Big, "", 199, "<Down><Down><Enter>", "", 249, ""},
    {"ins-does-nothing", Big, "AB", 0, "<Ins>X<Enter>", "XAB", 1, "XAB"},
    {"del", Big, "ABC", 0, "<Del><Enter>", "BC", 0, "BC"},
    {"del-across-lines", Small, "ABCDEFG", 3, "<Del><Enter>", "ABCEFG", 3, "ABCEFG"},
    {"del-at-end", Big, "ABC", 3, "<Del><Enter>", "ABC", 3, "ABC"},
    {"ctrl-end-cuts", Big, "ABCDEF", 2, "<C-End><Enter>", "AB", 2, "AB"},
    {"ctrl-end-beyond-end", Big, "ABC", 7, "<C-End><Enter>", "ABC", 7, "ABC"},
    {"ctrl-end-on-first-char", Big, "ABC", 0, "<C-End><Enter>", "", 0, ""},
    {"ctrl-home-empties", Small, "ABCDEFG", 4, "<C-Home>X<Enter>", "X", 1, "X"},
    {"other-extended-keys", Big, "AB", 1, "<F1><PgUp><PgDn><Enter>", "AB", 1, "AB"},
    {"tab-does-nothing", Big, "AB", 1, "<Tab>X<Enter>", "AXB", 2, "AXB"},
    {"ctrl-h-reads-as-backspace", Big, "AB", 1, "<C-H>X<Enter>", "XB", 1, "XB"},
    {"ctrl-m-reads-as-enter", Big, "AB", 0, "X<C-M>", "XAB", 1, "XAB"},
    {"esc-keeps-text", Big, "ABC", 0, "XYZ<Del><Esc>", "ABC", 3, "XYZBC"},
    {"esc-right-away", Big, "ABC", 0, "<Esc>", "ABC", 0, "ABC"},
    {"enter-trims-trailing-blanks", Big, "AB  ", 0, "<Right><Enter>", "AB", 1, "AB"},
    {"typing-into-full-small", Small, "ABCDEFGHIJ", 0, "X<Enter>", "XABCDEFGHI", 1, "XABCDEFGHI"},
    {"typing-in-last-cell", Small, "ABCDEFGHIJ", 9, "XY<Enter>", "ABCDEFGHIY", 9, "ABCDEFGHIY"},
    {"typing-into-full-window", Big, Digits250, 0, "X<Enter>", "X" + Digits250.substr(0, 249), 1,
     "X" + Digits250.substr(0, 249)},
    {"end-on-full-window", Big, Digits250, 0, "<End>X<Enter>", Digits250, 250, Digits250},
    {"end-on-full-small", Small, "ABCDEFGHIJ", 0, "<End>X<BS><Enter>", "ABCDEFGHI", 9, "ABCDEFGHI"},
    {"long-text-cut-at-enter", Big, Letters255, 0, "<Enter>", Letters255.substr(0, 250), 0, Letters255.substr(0, 250)},
    {"long-text-kept-at-esc", Big, Letters255, 0, "<Esc>", Letters255, 0, Letters255.substr(0, 250)},
    {"long-text-del-pulls-in-251st", Big, Letters255, 0, "<Del><Enter>", Letters255.substr(1, 250), 0,
     Letters255.substr(1, 250)},
};

// The lines are joined without separators, so the character at offset p is the cell where the
// text's character p belongs.
std::string WindowCells(const platform::TextScreen& s, const Geometry& g) {
  std::string out;
  for (int line = 0; line < g.height; ++line) out += Cells(s, g.x, g.y + line, g.width);
  return out;
}

TEST(FormulaEdit, KeySequences) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.id);
    EditorBench b(c.keys);
    std::string text = c.text;
    // The last argument asks for the frame, which the checks at the end of the loop rely on.
    console::FormulaEdit(*b.Pc, text, c.g.x, c.g.width, c.g.y, c.g.height, c.start, true);
    EXPECT_EQ(text, c.want);
    EXPECT_TRUE(b.AllKeysUsed());
    // LastWait needs at least one stored screen.
    ASSERT_FALSE(b.Feed.Waits.empty());
    const platform::TextScreen& seen = b.LastWait();
    // The remainder is the cell in the line and the quotient the line. After End on the full big
    // window, offset 250 gives column 24 and row 3 + 5 = 8, which is on the bottom line of the
    // frame and not in the window.
    EXPECT_EQ(seen.CursorColumn, c.g.x + c.cursor % c.g.width);
    EXPECT_EQ(seen.CursorRow, c.g.y + c.cursor / c.g.width);
    std::string shown = c.shown;
    // Filling up to the capacity makes the comparison cover the cells after the text too, so
    // characters left over from a deletion are found.
    shown.resize(static_cast<size_t>(c.g.width * c.g.height), ' ');
    EXPECT_EQ(WindowCells(b.Pc->Text, c.g), shown);
    // The frame is never written over.
    EXPECT_EQ(Cells(b.Pc->Text, c.g.x - 1, c.g.y + c.g.height, c.g.width + 2),
              "\xC8" + std::string(static_cast<size_t>(c.g.width), '\xCD') + "\xBC");
    // The left side stands in column x - 1, which is index x - 2 counted from 0.
    EXPECT_EQ(b.Pc->Text.Chars[c.g.y - 1][c.g.x - 2], 0xBA);
    // The right side stands in column x + width, so its index is one less.
    EXPECT_EQ(b.Pc->Text.Chars[c.g.y - 1][c.g.x + c.g.width - 1], 0xBA);
  }
}

TEST(FormulaEdit, FrameAroundTheFormulaWindow) {
  EditorBench b("<Enter>");
  std::string text = "X";
  console::FormulaEdit(*b.Pc, text, 24, 50, 3, 5, 0, true);
  const platform::TextScreen& s = b.Pc->Text;
  EXPECT_EQ(Cells(s, 23, 2, 52), "\xC9" + std::string(50, '\xCD') + "\xBB");
  EXPECT_EQ(Cells(s, 23, 8, 52), "\xC8" + std::string(50, '\xCD') + "\xBC");
  for (int row = 3; row <= 7; ++row) {
    EXPECT_EQ(Cells(s, 23, row, 1), "\xBA") << row;
    EXPECT_EQ(Cells(s, 74, row, 1), "\xBA") << row;
  }
  // Cells just outside the corners must stay blank, which shows a frame drawn too wide or too low.
  EXPECT_EQ(Cells(s, 22, 2, 1), " ");
  EXPECT_EQ(Cells(s, 75, 2, 1), " ");
  EXPECT_EQ(Cells(s, 23, 9, 1), " ");
  // The frame takes the text and background colours in force at the call, here the ones
  // EditorBench has set.
  for (int col = 23; col <= 74; ++col) EXPECT_EQ(s.Attrs[1][col - 1], 0x76) << "current colours";
}

TEST(FormulaEdit, WithoutFrameNothingAroundTheWindow) {
  EditorBench b("<Enter>");
  std::string text = "X";
  console::FormulaEdit(*b.Pc, text, 24, 50, 3, 5, 0, false);
  EXPECT_EQ(Cells(b.Pc->Text, 23, 2, 52), std::string(52, ' '));
  // Three cells from column 23 take in the place where the frame's left side would be, then the
  // text's first cell and the blank after it.
  EXPECT_EQ(Cells(b.Pc->Text, 23, 3, 3), " X ");
}

// The block set before the call must still be there during the key wait and after the return.
// FieldEdit differs: it sets the shape from the Insert toggle.
TEST(FormulaEdit, CursorShapeIsLeftAlone) {
  EditorBench b("X<Enter>");
  platform::SetCursorShape(*b.Pc, 1, 14);
  std::string text;
  console::FormulaEdit(*b.Pc, text, 24, 50, 3, 5, 0, true);
  EXPECT_EQ(b.LastWait().CursorStart, 1);
  EXPECT_EQ(b.Pc->Text.CursorStart, 1);
  EXPECT_EQ(b.Pc->Text.CursorEnd, 14);
}

}  // namespace
