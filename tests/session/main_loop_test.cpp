// The main loop as a user drives it: start-up, the entry cycle, the save
// prompt, the drawing and both ways out.
#include <gtest/gtest.h>

#include "testkit/screen_text.h"
#include "testkit/session.h"

using namespace testkit;

namespace {

const char* HelpLine = "Afslut formler ved <Enter> på tomt vindue    ^Home = Slet alt    ^Break = Slut";

TEST(MainLoop, EmptyFirstWindowEndsAtOnce) {
  SessionResult r = RunSession("x<Enter>");  // any key on the welcome screen, then Enter
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  std::string screen = LastTextSnapshot(r);
  EXPECT_EQ(SnapCells(screen, 2, 25, 78), HelpLine);
  EXPECT_EQ(SnapCells(screen, 2, 1, 11), "Variable: X");
  EXPECT_EQ(SnapCells(screen, 2, 3, 20), "Formel for 1. kurve:");
  EXPECT_EQ(SnapCells(screen, 23, 2, 1), "╔");
  EXPECT_EQ(SnapCells(screen, 74, 8, 1), "╝");
  EXPECT_FALSE(FileExists(r.Dir + "/PLOTFILE.HPG"));
  EXPECT_FALSE(FileExists(r.Dir + "/CURVES01.HGL"));
  RemoveDir(r.Dir);
}

}  // namespace
