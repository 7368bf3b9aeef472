// The main loop as a user drives it: start-up, the entry cycle, the save
// prompt, the drawing and both ways out.
#include <gtest/gtest.h>

#include "testkit/screen_text.h"
#include "testkit/session.h"

using namespace testkit;

namespace {

// 78 characters but 79 bytes, since "å" takes two in UTF-8. Shown from column 2 it ends in column
// 79.
const char* HelpLine = "Afslut formler ved <Enter> på tomt vindue    ^Home = Slet alt    ^Break = Slut";

// One formula typed into its window and its range accepted as offered.
std::string Formula(const std::string& text) { return text + "<Enter><Enter><Enter>"; }

// The length test comes first because size() - 4 would wrap around on a shorter name; a bare
// ".png" does not count either.
bool IsPng(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0; }

// The checks cover both what the entry screen shows and what must be absent: save prompt, picture
// and files.
TEST(MainLoop, EmptyFirstWindowEndsAtOnce) {
  SessionResult r = RunSession("x<Enter>");  // any key on the welcome screen, then Enter
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  std::string screen = LastTextSnapshot(r);
  EXPECT_EQ(SnapCells(screen, 2, 25, 78), HelpLine);
  EXPECT_EQ(SnapCells(screen, 2, 1, 11), "Variable: X");
  EXPECT_EQ(SnapCells(screen, 2, 3, 20), "Formel for 1. kurve:");
  // The frame is 1 + 50 + 1 = 52 cells wide, so it runs from column 23 to column 74 and leaves
  // columns 24..73 for the text. The line is built in a loop because "═" is several bytes and
  // cannot be the fill character of a std::string.
  EXPECT_EQ(
      SnapCells(screen, 23, 2, 52), "╔" + [] {
        std::string s;
        for (int i = 0; i < 50; ++i) s += "═";
        return s;
      }() + "╗");
  EXPECT_EQ(SnapCells(screen, 23, 5, 1), "║");
  EXPECT_EQ(SnapCells(screen, 74, 5, 1), "║");
  EXPECT_EQ(SnapCells(screen, 23, 8, 1), "╚");
  EXPECT_EQ(SnapCells(screen, 74, 8, 1), "╝");
  EXPECT_EQ(SnapAttr(screen, 2, 25), 0x76);                              // brown on light grey
  EXPECT_EQ(SnapCells(screen, 2, 24, 10), "          ");                 // no save prompt
  for (const std::string& s : r.Snapshots) EXPECT_FALSE(IsPng(s)) << s;  // no graphics
  EXPECT_FALSE(FileExists(r.Dir + "/PLOTFILE.HPG"));
  EXPECT_FALSE(FileExists(r.Dir + "/CURVES01.HGL"));
}

// The sixth formula needs no empty window after it: the <C-End> that follows its range is already
// read by the save prompt.
TEST(MainLoop, SixthFormulaEndsTheEntryAndRowOneNamesFiveCurves) {
  std::string keys = "x";
  for (const char* f : {"X", "Y*2", "Y2+1", "Y3-X", "Y4/2", "Y5*Y"}) keys += Formula(f);
  keys += "<C-End>S";
  SessionResult r = RunSession(keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  // The last text screen is the save prompt's key wait.
  std::string screen = LastTextSnapshot(r);
  // "Variable: X" and its blanks take 15 cells and each of the five names 12, 75 in all. The sixth
  // curve gets no name here.
  EXPECT_EQ(SnapCells(screen, 2, 1, 75), "Variable: X    Y = f(X)    Y2 = f(Y)   Y3 = f(Y2)  Y4 = f(Y3)  Y5 = f(Y4)  ");
  EXPECT_EQ(SnapCells(screen, 2, 24, 25), "Gem i fil: (^End = skip) ");
  EXPECT_EQ(SnapCells(screen, 2, 17, 20), "Formel for 6. kurve:");
  // back() on an empty vector is undefined, so the test has to stop here if there is no snapshot.
  ASSERT_FALSE(r.Snapshots.empty());
  EXPECT_TRUE(IsPng(r.Snapshots.back())) << "the drawing stays on the screen after S";
}

// Twelve <Del> empty the offered CURVES01.HGL, which is 12 characters long. The typed names sit on
// both sides of the limit: ABCD with four characters skips the saving, PLOTS with five saves.
TEST(MainLoop, SavePromptOutcomes) {
  struct Case {
    const char* id;
    const char* saveKeys;
    // Holds for both files: they are expected together or not at all.
    bool saved;
    const char* plotFile;
    const char* formulaFile;
  } cases[] = {
      {"ctrl-end-skips", "<C-End>", false, "CURVES01.HGL", "CURVES01.FKT"},
      {"short-name-skips", "<Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del>ABCD<Enter>", false, "ABCD",
       "ABCD.FKT"},
      {"enter-saves", "<Enter>", true, "CURVES01.HGL", "CURVES01.FKT"},
      {"name-without-dot", "<Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del>PLOTS<Enter>", true, "PLOTS",
       "PLOTS.FKT"},
  };
  for (const Case& c : cases) {
    // The <Enter> after the formula closes the empty second window and so opens the save prompt;
    // the final "s" ends the program from the drawing.
    SessionResult r = RunSession("x" + Formula("X") + "<Enter>" + c.saveKeys + "s");
    EXPECT_EQ(r.ExitCode, 0) << c.id << r.Stderr;
    EXPECT_EQ(FileExists(r.Dir + "/" + c.plotFile), c.saved) << c.id;
    EXPECT_EQ(FileExists(r.Dir + "/" + c.formulaFile), c.saved) << c.id;
    EXPECT_TRUE(IsPng(r.Snapshots.back())) << c.id << ": the drawing is shown either way";
    EXPECT_FALSE(FileExists(r.Dir + "/PLOTFILE.HPG")) << c.id;
  }
}

// <Enter> accepts the formula offered again in window 1, and the script runs out at its lower
// range field. A stray ";" would have been typed into the text before that.
TEST(MainLoop, ExtendedKeyOnTheDrawingIsConsumedWhole) {
  // F1 (0, 59) starts the next cycle; its 59 (";") must not reach window 1.
  SessionResult r = RunSession("x" + Formula("SIN(X)") + "<Enter><C-End><F1><Enter>");
  EXPECT_EQ(r.ExitCode, 86) << "the script ends at the range entry of the second cycle";
  std::string screen = LastTextSnapshot(r);
  // The seventh cell, a blank, shows that nothing follows the formula.
  EXPECT_EQ(SnapCells(screen, 24, 3, 7), "SIN(X) ");
  EXPECT_EQ(SnapCells(screen, 2, 1, 11), "Variable: X");
  EXPECT_EQ(SnapCells(screen, 2, 4, 8), "Min. X: ");
}

// The four keys after "q" are the first formula, its two range fields and the second formula, so
// the wait that finds no key is the lower field of formula 2.
TEST(MainLoop, SecondCycleOffersEveryFormulaAgain) {
  // Two formulas, the drawing, any key: both windows come back with their
  // texts; Enter on each recompiles it and asks its range again.
  SessionResult r = RunSession("x" + Formula("X*2") + Formula("Y+1") + "<Enter><C-End>q" + "<Enter><Enter><Enter>" +
                               "<Enter>");
  EXPECT_EQ(r.ExitCode, 86) << "the script ends at the range entry of formula 2";
  std::string screen = LastTextSnapshot(r);
  EXPECT_EQ(SnapCells(screen, 2, 25, 78), HelpLine);
  EXPECT_EQ(SnapCells(screen, 24, 3, 4), "X*2 ");
  EXPECT_EQ(SnapCells(screen, 24, 10, 4), "Y+1 ");
  EXPECT_EQ(SnapCells(screen, 17, 1, 8), "Y = f(X)");
  // Formula 2 has its fields seven rows below those of formula 1, whose lower field is in row 4.
  EXPECT_EQ(SnapCells(screen, 2, 11, 8), "Min. X: ");
  EXPECT_EQ(SnapCells(screen, 2, 24, 10), "          ") << "the save prompt belongs to the end of the entry";
}

// Another key, such as the "q" above, would start a new cycle, and the script would then run out
// with a code other than 0.
TEST(MainLoop, UpperAndLowerSEndTheProgram) {
  for (const char* key : {"S", "s"}) {
    SessionResult r = RunSession("x" + Formula("X") + "<Enter><C-End>" + key);
    EXPECT_EQ(r.ExitCode, 0) << key << r.Stderr;
    EXPECT_TRUE(IsPng(r.Snapshots.back())) << key;
  }
}

// Each script goes one stage further than the one before. In the fourth, <Enter> accepts the
// formula, the two range fields and the empty second window, so <Break> meets the save prompt with
// CURVES01.HGL still offered.
TEST(MainLoop, BreakAtAnyKeyWaitEndsWithoutWritingFiles) {
  const char* cases[] = {
      "<Break>",                                       // welcome screen
      "x<Break>",                                      // formula window
      "xX<Enter><Break>",                              // range entry
      "xX<Enter><Enter><Enter><Enter><Break>",         // save prompt
      "xX<Enter><Enter><Enter><Enter><C-End><Break>",  // drawing
  };
  for (const char* keys : cases) {
    SessionResult r = RunSession(keys);
    EXPECT_EQ(r.ExitCode, 0) << keys << r.Stderr;
    EXPECT_FALSE(FileExists(r.Dir + "/CURVES01.HGL")) << keys;
    EXPECT_FALSE(FileExists(r.Dir + "/CURVES01.FKT")) << keys;
    EXPECT_FALSE(FileExists(r.Dir + "/PLOTFILE.HPG")) << keys;
  }
}

}  // namespace
