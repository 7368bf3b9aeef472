// The welcome screen as the user sees it at its key wait, and the first
// formula window after it.
#include <gtest/gtest.h>

#include <string>

#include "testkit/screen_text.h"
#include "testkit/session.h"

using namespace testkit;

namespace {

// Rows 1..25 after the 25th line end has scrolled line 1 off the screen.
const char* const WelcomeRows[25] = {
    "                          Velkommen til KURVEX",
    "",
    "   et program til grafisk fremstilling af matematiske funktioner og formler",
    "",
    "   Programmet er udviklet i C++ og kører fint",
    "   i en DOS session under OS/2 (helskærm hvis DOS-VGA ikke er understøttet)",
    "",
    "   Danner grafikfil i HPGL formatet, som kan læses af mange tegneprogrammer",
    "   og flere nyerere teksbehandlingsprogrammer, som f. eks. i IBM Works",
    "",
    "   Bruges som følger:",
    "   1 Indtast ønskede funktion, f. eks:  X*SIN(X*SQRT(X)) <Enter> og derpå",
    "   2 Grænseværdierne, d.v.s. minimum og maximum for X",
    "   3 Gentag 1 og 2 ELLER tast <Enter> på det tomme vindue og",
    "   4 Angiv navnet på filen til HPGL data (det er ASCII data)",
    "",
    "",
    "   KURVEX version 1.0",
    "   Dansk program til kurvetegning på skærmen og i en HPGL plotfil",
    "   Formlerne gemmes i en .FKT fil ved siden af plotfilen",
    "",
    "   God fornøjelse med KURVEX version 1.0",
    "",
    "                             tryk på en tast",
    "",
};

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// A UTF-8 text filled with blanks to `cells` characters.
std::string PadTo(const std::string& s, size_t cells) { return s + std::string(cells - Utf8Length(s), ' '); }

TEST(Welcome, ScreenAtItsKeyWait) {
  struct Case {
    const char* id;
    const char* testFile;  // TESTCURV.FKT, or nullptr for none
  } cases[] = {
      {"without-test-file", nullptr},
      {"with-test-file", "1:SIN(X)\r\n2:COS(X)\r\n"},
      {"with-empty-test-file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    if (c.testFile) WriteFile(dir.Path + "/TESTCURV.FKT", c.testFile);
    SessionResult r = RunSession("x<Break>", dir.Path);
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    ASSERT_FALSE(r.Snapshots.empty());
    EXPECT_EQ(r.Snapshots[0], "snap-001.txt");
    const std::string screen = SnapshotText(r, 0);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(SnapRow(screen, row), PadTo(WelcomeRows[row - 1], 80)) << "row " << row;
      for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(SnapAttr(screen, column, row), 0x76) << "column " << column << " row " << row;
    }
    const SnapshotCursor cursor = SnapCursor(screen);
    EXPECT_EQ(cursor.Column, 1);
    EXPECT_EQ(cursor.Row, 25);
  }
}

// The first formula window after the welcome screen: its first row, and
// whether the program then ends on Enter in an empty window.
TEST(Welcome, FirstFormulaWindowAfterTheKey) {
  const std::string blankRow(50, ' ');
  struct Case {
    const char* id;
    const char* testFile;  // or nullptr
    const char* keys;
    std::string windowRow;  // columns 24..73 of row 3 in the second snapshot
    int exitCode;
  } cases[] = {
      {"empty-without-test-file", nullptr, "x<Enter>", blankRow, 0},
      {"up-leaves-nothing", nullptr, "<Up><Enter>", blankRow, 0},
      {"f1-leaves-nothing", nullptr, "<F1><Enter>", blankRow, 0},
      {"ctrl-end-leaves-nothing", nullptr, "<C-End><Enter>", blankRow, 0},
      {"del-leaves-nothing", nullptr, "<Del><Enter>", blankRow, 0},
      {"first-of-two-formulas", "1:SIN(X)\r\n2:COS(X)\r\n", "x<Break>", PadTo("SIN(X)", 50), 0},
      {"utf8-file-shows-letters", "1:\"BLÅ\"\r\n", "<Right><Break>", PadTo("\"BLÅ\"", 50), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    if (c.testFile) WriteFile(dir.Path + "/TESTCURV.FKT", c.testFile);
    SessionResult r = RunSession(c.keys, dir.Path);
    EXPECT_EQ(r.ExitCode, c.exitCode) << r.Stderr;
    ASSERT_GE(r.Snapshots.size(), 2u);
    const std::string window = SnapshotText(r, 1);
    EXPECT_EQ(SnapCells(window, 2, 3, 20), "Formel for 1. kurve:");
    EXPECT_EQ(SnapCells(window, 24, 3, 50), c.windowRow);
  }
}

}  // namespace
