// The formula file as the user meets it: saved beside the plot file, loaded
// back from TESTCURV.FKT, a bad TESTCURV.FKT never stopping the start, and
// a formula file that cannot be written ending the program with a message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "testkit/screen_text.h"
#include "testkit/session.h"

using namespace testkit;
using namespace std::string_literals;

namespace {

const std::string ClearName = "<Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del>";

// One formula typed into its window, its range accepted as offered.
std::string Formula(const std::string& text) { return text + "<Enter><Enter><Enter>"; }

bool IsPng(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0; }

// Bytes of every value, from a fixed generator, so that a failure repeats.
std::string Noise(size_t size) {
  std::string bytes;
  uint32_t x = 2463534242u;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes += static_cast<char>(x & 0xFF);
  }
  return bytes;
}

TEST(FormulaFileSession, SavedFileLoadsBackAtTheNextStart) {
  const std::string keys = "x" + Formula("X*SIN(X)") + Formula("Y/2") + "<Enter><Enter>s";
  SessionResult saved = RunSession(keys);
  ASSERT_EQ(saved.ExitCode, 0) << saved.Stderr;
  std::string bytes;
  ASSERT_TRUE(ReadFile(saved.Dir + "/CURVES01.FKT", bytes));
  EXPECT_EQ(bytes, "1:X*SIN(X)\r\n2:Y/2\r\n");

  const TempDir dir;
  WriteFile(dir.Path + "/TESTCURV.FKT", bytes);
  SessionResult loaded = RunSession("x" + Formula("") + "<Break>", dir.Path);
  EXPECT_EQ(loaded.ExitCode, 0) << loaded.Stderr;
  // The first window opens on the first formula, the second on the second.
  ASSERT_GE(loaded.Snapshots.size(), 2u);
  EXPECT_EQ(SnapCells(SnapshotText(loaded, 1), 24, 3, 9), "X*SIN(X) ");
  EXPECT_EQ(SnapCells(LastTextSnapshot(loaded), 24, 10, 4), "Y/2 ");
}

TEST(FormulaFileSession, BadTestFileStartsNormally) {
  struct Case {
    const char* id;
    std::string file;
    std::string firstRow;  // columns 24..33 of the first window
  } cases[] = {
      {"nul-bytes", "\0\0\0\r\n1:SIN\0(X)\r\n"s, "          "},
      {"binary-noise", Noise(64 * 1024), ""},
      {"one-megabyte-line", std::string(1 << 20, 'A'), "AAAAAAAAAA"},
      {"one-megabyte-utf8-line",
       [] {
         std::string s;
         for (int i = 0; i < (1 << 19); ++i) s += "ø";
         return s;
       }(),
       "øøøøøøøøøø"},
      {"megabyte-then-formula", std::string(1 << 20, ':') + "\r\n1:COS(X)\r\n", "::::::::::"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    WriteFile(dir.Path + "/TESTCURV.FKT", c.file);
    SessionResult r = RunSession("x<Break>", dir.Path);
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    ASSERT_GE(r.Snapshots.size(), 2u);
    EXPECT_EQ(SnapCells(SnapshotText(r, 0), 27, 1, 20), "Velkommen til KURVEX");
    const std::string window = SnapshotText(r, 1);
    EXPECT_EQ(SnapCells(window, 2, 3, 20), "Formel for 1. kurve:");
    if (!c.firstRow.empty()) {
      EXPECT_EQ(SnapCells(window, 24, 3, 10), c.firstRow);
    }
  }
}

TEST(FormulaFileSession, UnwritableFormulaFileEndsTheProgram) {
  struct Case {
    const char* id;
    const char* typedName;  // at the save prompt
    const char* report;     // the start of standard error
    int exitCode;
  } cases[] = {
      {"missing-directory", "NODIR/X.HGL", "Kan ikke skrive formelfilen NODIR/X.FKT: ", ENOENT},
      {"name-in-danish", "MAPPEÆ/X.HGL", "Kan ikke skrive formelfilen MAPPEÆ/X.FKT: ", ENOENT},
      {"formula-file-is-a-directory", "D.HGL", "Kan ikke skrive formelfilen D.FKT: ", EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    ASSERT_EQ(mkdir((dir.Path + "/D.FKT").c_str(), 0755), 0);
    SessionResult r = RunSession("x" + Formula("X") + "<Enter>" + ClearName + c.typedName + "<Enter>s", dir.Path);
    EXPECT_EQ(r.ExitCode, c.exitCode) << r.Stderr;
    EXPECT_EQ(r.Stderr.rfind(c.report, 0), 0u) << r.Stderr;
    for (const std::string& s : r.Snapshots) EXPECT_FALSE(IsPng(s)) << s << ": no plot is drawn";
    EXPECT_FALSE(FileExists(dir.Path + "/D.HGL"));
  }
}

}  // namespace
