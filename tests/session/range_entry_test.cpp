// The X range of each formula as the user gives it: the fields offered and
// what brings a field back.
#include <gtest/gtest.h>

#include "presenters/script/presenter.h"
#include "testkit/key_script.h"
#include "testkit/screen_text.h"
#include "testkit/session.h"

using namespace testkit;

namespace {

constexpr int Inverted = 0x67;  // an open field: light grey on brown
// The same two colours exchanged: brown on light grey, as in a closed field.
constexpr int Normal = 0x76;

// What a range field looked like at one key wait.
struct FieldSeen {
  std::string Text;  // the 10 cells
  int Attr;          // of the first cell
  // Counted from 1, as the columns and rows passed to SnapCells are.
  int CursorColumn, CursorRow;
};

// `wait` is the index of a snapshot, 0 being the welcome screen. A field fills columns 10..19; the
// first formula has its fields in rows 4 and 5, the second in rows 11 and 12.
FieldSeen SeeField(const SessionResult& r, size_t wait, int row) {
  const std::string snap = SnapshotText(r, wait);
  const SnapshotCursor cursor = SnapCursor(snap);
  return FieldSeen{SnapCells(snap, 10, row, 10), SnapAttr(snap, 10, row), cursor.Column, cursor.Row};
}

// Takes at most 10 characters: with more, the unsigned count would wrap around and the string
// constructor would throw. The longest text used, "0123456789", gets no blanks.
std::string Padded(const std::string& s) { return s + std::string(10 - s.size(), ' '); }

// Leaves the cursor's column unchecked; tests that depend on it compare it themselves.
void ExpectOpenField(const SessionResult& r, size_t wait, int row, const std::string& text) {
  const FieldSeen f = SeeField(r, wait, row);
  EXPECT_EQ(f.Text, Padded(text)) << "wait " << wait;
  EXPECT_EQ(f.Attr, Inverted) << "wait " << wait;
  EXPECT_EQ(f.CursorRow, row) << "wait " << wait;
}

// Add returns the wait at which the first of its keys is read, so a snapshot taken by that index
// shows the screen before the key acts. The keys x, X and <Enter> use waits 0 to 2, which makes
// `min` 3, `max` 4 and `next` 5.
TEST(RangeEntry, FirstFormulaOffersZeroAndTen) {
  Script s;
  s.Add("xX<Enter>");
  const size_t min = s.Add("<Enter>");
  const size_t max = s.Add("<Enter>");
  const size_t next = s.Add("<Enter>");
  s.Add("<C-End>s");
  SessionResult r = RunSession(s.Keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  const std::string atMin = SnapshotText(r, min);
  EXPECT_EQ(SnapCells(atMin, 2, 4, 7), "Min. X:");
  ExpectOpenField(r, min, 4, "0");
  EXPECT_EQ(SeeField(r, min, 4).CursorColumn, 10);
  const std::string atMax = SnapshotText(r, max);
  EXPECT_EQ(SnapCells(atMax, 2, 5, 7), "Max. X:");
  EXPECT_EQ(SnapCells(atMax, 10, 4, 10), Padded("0"));
  EXPECT_EQ(SnapAttr(atMax, 10, 4), Normal) << "the lower field is closed";
  ExpectOpenField(r, max, 5, "10");
  // Accepted: the second formula's window is open next.
  const FieldSeen after = SeeField(r, next, 5);
  EXPECT_EQ(after.Text, Padded("10"));
  EXPECT_EQ(after.Attr, Normal);
  // Column 24, row 10 is the first text cell of the second formula window.
  EXPECT_EQ(after.CursorColumn, 24);
  EXPECT_EQ(after.CursorRow, 10);
}

TEST(RangeEntry, SecondFormulaInheritsTheFirstRange) {
  Script s;
  s.Add("xX<Enter>");
  // Fields open in overwrite mode: 2 replaces the offered 0, but 7 typed over 10 would give 70,
  // hence the two <Del>.
  s.Add("2<Enter><Del><Del>7<Enter>");  // 2 .. 7 for the first formula
  s.Add("X*2<Enter>");
  const size_t min = s.Add("<Enter>");
  const size_t max = s.Add("<Enter>");
  s.Add("<Enter><C-End>s");
  SessionResult r = RunSession(s.Keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  EXPECT_EQ(SnapCells(SnapshotText(r, min), 2, 11, 7), "Min. X:");
  ExpectOpenField(r, min, 11, "2");
  ExpectOpenField(r, max, 12, "7");
}

// Every case spoils the first answer, looks at the field that comes back, then repairs it. Bad
// number texts, ends that are equal or in the wrong order, and leaving by a key other than <Enter>
// all bring a field back.
TEST(RangeEntry, FieldsAskedAgain) {
  struct Case {
    const char* id;
    // maxKeys is empty where the lower field already comes back, before the upper one is reached.
    std::string minKeys, maxKeys;  // the first answers, ending in the key that leaves the field
    // Row 4 is the lower field, row 5 the upper. A pair in the wrong order goes back to the lower
    // field, even if the upper was typed last.
    int againRow;                  // the field opened next
    const char* againText;
    // Typed over the text that came back, from its first cell. After 2e3 and 1e3,
    // "<Enter>5<Enter>" keeps 2000 and turns 1000 into 5000, which is in order. For "1,5",
    // "<Right>." puts a point over the comma.
    std::string fixKeys;  // answers that are then accepted
  } cases[] = {
      {"equal-ends", "5<Enter>", "<Del><Del>5<Enter>", 4, "5", "<Enter>9<Enter>"},
      {"lower-above-upper", "20<Enter>", "<Enter>", 4, "20", "<Del>1<Enter><Enter>"},
      {"abc-kept", "abc<Enter>", "", 4, "abc", "<Del><Del><Del>1<Enter><Enter>"},
      {"point-5", "<Del>.5<Enter>", "", 4, ".5", "<Del>0<Enter><Enter>"},
      {"5-point", "5.<Enter>", "", 4, "5.", "<Right><Del><Enter><Enter>"},
      {"comma", "1,5<Enter>", "", 4, "1,5", "<Right>.<Enter><Enter>"},
      {"inner-blank", "2 3<Enter>", "", 4, "2 3", "<Right><Del><Del><Enter><Enter>"},
      {"emptied", "<Del><Enter>", "", 4, "", "1<Enter><Enter>"},
      {"1e3-shown-as-1000", "2e3<Enter>", "1e3<Enter>", 4, "2000", "<Enter>5<Enter>"},
      {"down-on-upper", "<Enter>", "7<Down>", 5, "70", "<Enter>"},
      {"up-on-upper", "<Enter>", "<Up>", 5, "10", "<Enter>"},
      {"up-on-lower", "<Up>", "", 4, "0", "<Enter><Enter>"},
      {"down-on-lower", "<Down>", "", 4, "0", "<Enter><Enter>"},
      {"left-on-first-cell", "<Left>", "", 4, "0", "<Enter><Enter>"},
      {"right-on-last-cell", std::string(9, ' ') + "<Right>", "", 4, "", "1<Enter><Enter>"},
      {"end-on-full-field", "<Enter>", "0123456789<End>", 5, "0123456789", "<Enter>"},
      {"ctrl-end", "<C-End>", "", 4, "0", "<Enter><Enter>"},
      {"valid-but-not-enter", "3<Down>", "", 4, "3", "<Enter><Enter>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Script s;
    s.Add("xX<Enter>" + c.minKeys + c.maxKeys);
    const size_t again = s.Add(c.fixKeys);
    // The wait after the repair. This <Enter> then closes the empty second window.
    const size_t window = s.Add("<Enter>");
    s.Add("<C-End>s");
    SessionResult r = RunSession(s.Keys);
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    ExpectOpenField(r, again, c.againRow, c.againText);
    EXPECT_EQ(SeeField(r, again, c.againRow).CursorColumn, 10) << "the field opens on its first cell";
    // Only the cursor is used here, so the row passed in does not matter. Had the repair been
    // refused, the cursor would still be in a range field.
    const FieldSeen next = SeeField(r, window, 5);
    EXPECT_EQ(next.CursorColumn, 24) << "accepted: the next formula window is open";
    EXPECT_EQ(next.CursorRow, 10);
  }
}

// The lower field is rewritten as a plain number at once, while the upper keeps its typed form
// until its turn comes.
TEST(RangeEntry, UnorderedPairShowsBothFieldsAfresh) {
  Script s;
  s.Add("xX<Enter>2e3<Enter>1e3<Enter>");
  const size_t min = s.Add("<Enter>");
  // 5 over the first digit of 1000 gives 5000, above the 2000 kept in the lower field, so the pair
  // is accepted.
  const size_t max = s.Add("5<Enter>");
  s.Add("<Enter><C-End>s");
  SessionResult r = RunSession(s.Keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  ExpectOpenField(r, min, 4, "2000");
  EXPECT_EQ(SnapCells(SnapshotText(r, min), 10, 5, 10), Padded("1e3")) << "until the upper field opens again";
  ExpectOpenField(r, max, 5, "1000");
}

// The two formulas get different ranges, 2..7 and 3..9, so that a second formula merely inheriting
// the first range again would be noticed.
TEST(RangeEntry, RangesOfferedAgainInTheNextCycle) {
  Script s;
  s.Add("xX<Enter>2<Enter><Del><Del>7<Enter>");
  // The inherited 2 and 7 are one digit each, so 3 and 9 replace them without <Del>.
  s.Add("X*2<Enter>3<Enter>9<Enter>");
  s.Add("<Enter><C-End>n");
  // The first <Enter> accepts the formula text offered again and the second answers the lower
  // field, which is therefore seen at min1 + 1. min2 works the same way.
  const size_t min1 = s.Add("<Enter><Enter>");
  const size_t max1 = s.Add("<Enter>");
  const size_t min2 = s.Add("<Enter><Enter>");
  const size_t max2 = s.Add("<Enter>");
  s.Add("<Enter><C-End>s");
  SessionResult r = RunSession(s.Keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  ExpectOpenField(r, min1 + 1, 4, "2");
  ExpectOpenField(r, max1, 5, "7");
  ExpectOpenField(r, min2 + 1, 11, "3");
  ExpectOpenField(r, max2, 12, "9");
}

}  // namespace
