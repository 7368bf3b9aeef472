// Editing through the whole program: the formula windows and the fields as
// a user drives them across entry cycles, and the cursor the fields leave.
#include <gtest/gtest.h>

#include "presenters/script/presenter.h"
#include "testkit/key_script.h"
#include "testkit/screen_text.h"
#include "testkit/session.h"

using namespace testkit;

namespace {

// The 50 cells of one line of a formula window's text area.
std::string WindowLine(const SessionResult& r, size_t wait, int row) {
  return SnapCells(SnapshotText(r, wait), 24, row, 50);
}

std::string Line(const std::string& text) { return text + std::string(50 - text.size(), ' '); }

const std::string Accept = "<Enter><Enter><Enter>";  // a formula and both ends of its range as offered

TEST(Editing, SecondCycleWithFormulaTwoEmptied) {
  Script s;
  const size_t window1 = s.Add("xX<Enter>");
  s.Add("<Enter><Enter>");
  const size_t window2 = s.Add("X*2" + Accept + "SIN(X)" + Accept);
  s.Add("<Enter><C-End>n");  // the fourth window left empty; no saving; a key on the drawing
  // Second cycle: formula 1 as it was, formula 2 emptied with Ctrl+Home.
  const size_t again1 = s.Add(Accept);
  const size_t again2 = s.Add("<C-Home><Enter>");
  const size_t prompt = s.Add("<Enter>n");  // saved this time
  // Third cycle: window 2 is empty now, window 3 still holds SIN(X).
  s.Add(Accept);
  const size_t third2 = s.Add("X*3" + Accept);
  const size_t third3 = s.Add(Accept);
  s.Add("<Enter><C-End>s");
  SessionResult r = RunSession(s.Keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;

  EXPECT_EQ(WindowLine(r, again1, 3), Line("X"));
  EXPECT_EQ(WindowLine(r, again2, 10), Line("X*2"));
  const std::string atPrompt = SnapshotText(r, prompt);
  EXPECT_EQ(SnapCells(atPrompt, 2, 24, 25), "Gem i fil: (^End = skip) ");
  EXPECT_EQ(SnapCells(atPrompt, 2, 1, 40), "Variable: X    Y = f(X)                 ")
      << "one formula was accepted in this cycle";
  EXPECT_EQ(SnapCells(atPrompt, 24, 10, 50), Line(""));
  std::string formulas;
  ASSERT_TRUE(ReadFile(r.Dir + "/CURVES01.FKT", formulas));
  EXPECT_EQ(formulas, "1:X\r\n") << "only formula 1 is saved and drawn";

  EXPECT_EQ(WindowLine(r, third2, 10), Line("")) << "slot 2 stays empty";
  EXPECT_EQ(WindowLine(r, third3, 17), Line("SIN(X)")) << "slot 3 kept its text";

  // The block cursor the fields leave (the Insert toggle starts off) stays
  // in the formula windows; only the first window before any field has the
  // screen's own cursor.
  const SnapshotCursor first = SnapCursor(SnapshotText(r, window1));
  EXPECT_EQ(first.Start, 13);
  EXPECT_EQ(first.End, 14);
  for (size_t wait : {window2, again1, again2, third2, third3}) {
    const SnapshotCursor c = SnapCursor(SnapshotText(r, wait));
    EXPECT_EQ(c.Column, 24) << "wait " << wait;
    EXPECT_EQ(c.Start, 1) << "wait " << wait;
    EXPECT_EQ(c.End, 14) << "wait " << wait;
  }
}

TEST(Editing, InsInAFieldSwitchesTheFieldsAndTheWindowsToTheThinCursor) {
  Script s;
  s.Add("xX<Enter>");
  const size_t min = s.Add("<Ins><Enter>");
  const size_t max = s.Add("5<Enter>");
  const size_t window2 = s.Add("<Enter>");
  s.Add("<C-End>s");
  SessionResult r = RunSession(s.Keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  EXPECT_EQ(SnapCursor(SnapshotText(r, min)).Start, 1) << "overwrite before Ins";
  EXPECT_EQ(SnapCursor(SnapshotText(r, min + 1)).Start, 13) << "insert after Ins, in the same field";
  EXPECT_EQ(SnapCells(SnapshotText(r, max), 10, 5, 10), "10        ");
  EXPECT_EQ(SnapCells(SnapshotText(r, window2), 10, 5, 10), "510       ") << "typed in insert mode";
  const SnapshotCursor c = SnapCursor(SnapshotText(r, window2));
  EXPECT_EQ(c.Row, 10);
  EXPECT_EQ(c.Start, 13);
  EXPECT_EQ(c.End, 14);
}

TEST(Editing, FormulaWindowAsTheUserTypes) {
  struct Case {
    const char* id;
    std::string keys;   // typed into the first window, up to its Enter
    const char* shown;  // the window's first line when the range is asked
  } cases[] = {
      {"arrows-and-deletions", "XX*SIN(Y)<Home><Del><End><Left><BS>X", "X*SIN(X)"},
      {"emptied-then-retyped", "SIN(X)<C-Home>X*2", "X*2"},
      {"typed-before-text", "*2<Home>X", "X*2"},
      {"lower-case-kept-in-window", "sin(x)", "sin(x)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Script s;
    s.Add("x" + c.keys + "<Enter>");
    const size_t min = s.Add("<Enter>");
    s.Add("<Enter><Enter><C-End>s");
    SessionResult r = RunSession(s.Keys);
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    EXPECT_EQ(WindowLine(r, min, 3), Line(c.shown));
    EXPECT_EQ(SnapCells(SnapshotText(r, min), 2, 4, 7), "Min. X:") << "accepted and compiled";
  }
}

TEST(Editing, EscOnTheEmptyFirstWindowEndsTheProgram) {
  SessionResult r = RunSession("xX*2<Esc>");
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  const std::string last = LastTextSnapshot(r);
  EXPECT_EQ(SnapCells(last, 2, 24, 10), "          ") << "no save prompt: the text stayed empty";
}

TEST(Editing, EscKeepsTheTextOfThePreviousCycle) {
  Script s;
  s.Add("xX" + Accept + "<Enter><C-End>n");
  const size_t min = s.Add("<End>*2<Esc>");
  s.Add("<Enter><Enter><Enter>");
  s.Add("<Enter>s");
  SessionResult r = RunSession(s.Keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  EXPECT_EQ(WindowLine(r, min + 3, 3), Line("X*2")) << "the window shows what was typed";
  std::string formulas;
  ASSERT_TRUE(ReadFile(r.Dir + "/CURVES01.FKT", formulas));
  EXPECT_EQ(formulas, "1:X\r\n");
}

}  // namespace
