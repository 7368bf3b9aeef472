// The formula file in both directions: the bytes written beside the plot
// file, and what a TESTCURV.FKT loads into the slots.
#include "control/formula_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testkit/files.h"
#include "testkit/pc_fixture.h"

using namespace std::string_literals;

namespace {

// The formula file saved as the program saves it: opened, written, closed
// and put in its place, or abandoned.
int SaveFormulas(const state::ProgramState& state, const std::string& name) {
  // Each step runs only while err is 0, so the number returned is that of the first step that
  // failed, whether the open, the write, the close or the replacement.
  platform::SaveFile f{};
  platform::StartSaveFile(f, name, false);
  int err = platform::OpenSaveFile(f);
  if (err == 0) err = control::WriteFormulaFile(state, f);
  if (err == 0) err = platform::CloseSaveFile(f);
  // ReplaceSaveFiles takes a list of files; this one holds a single entry. Its last argument is
  // not read here, as only one file can be meant.
  platform::SaveFile* const files[] = {&f};
  int failed = -1;
  if (err == 0) err = platform::ReplaceSaveFiles(files, 1, failed);
  // Reached after a failure at any step, the open and the replacement included. The callers then
  // compare the directory listing, so a working file left behind would show.
  if (err != 0) platform::AbandonSaveFile(f);
  return err;
}

// A fresh program state and PC, working inside a temporary directory that
// is the current directory while the fixture lives.
struct Fixture : testkit::PcFixture {
  testkit::InTempDir Here;
};

// Every regular file below the current directory, by relative path.
std::set<std::string> FilesHere() {
  // A set, so the order in which the directory is walked does not matter when listings are
  // compared.
  std::set<std::string> names;
  // The walk goes into subdirectories because a case may write to A.B/PLOT.FKT. Paths come as
  // "./A.B/PLOT.FKT" and lose the "./" here. Directories are left out, and so is a link to a
  // device such as /dev/full, since the check follows links.
  for (const auto& e : std::filesystem::recursive_directory_iterator("."))
    if (e.is_regular_file()) names.insert(e.path().lexically_relative(".").string());
  return names;
}

// A file that cannot be read fails the test but does not stop it; the caller's comparison still
// runs on whatever was read.
std::string Slurp(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(testkit::ReadFile(path, bytes)) << path;
  return bytes;
}

// The formula file's name: in the plot file's directory, the plot file's
// own name up to its first dot and ".FKT"; refused where that is the plot
// file itself.
TEST(FormulaFile, NamedByThePlotFilesOwnNameInItsDirectory) {
  // Dots in directory names do not count: "my.project/plots/k.svg" gives "my.project/plots/k.FKT".
  // The refusal ignores the case of the extension, so "k.fkt" is refused though its formula file
  // would be "k.FKT", while "K.X.FKT" is accepted because "K.FKT" is another file.
  struct Case {
    const char* plot;
    const char* formulas;
    bool refused;
  } cases[] = {
      {"K.HGL", "K.FKT", false},
      {"./K.HGL", "./K.FKT", false},
      {"../x/K.HGL", "../x/K.FKT", false},
      {"my.project/plots/k.svg", "my.project/plots/k.FKT", false},
      {"a.b.c", "a.FKT", false},
      {"PLOTS", "PLOTS.FKT", false},
      {"/dev/full", "/dev/full.FKT", false},
      {".HGL", ".FKT", false},
      {"A.B/.HGL", "A.B/.FKT", false},
      {"K.X.FKT", "K.FKT", false},
      {"K.FKT", "K.FKT", true},
      {"./K.FKT", "./K.FKT", true},
      {"k.fkt", "k.FKT", true},
      {"A.B/PLOTT\x92R.FKT", "A.B/PLOTT\x92R.FKT", true},
      {".FKT", ".FKT", true},
  };
  for (const Case& c : cases) {
    // The name is expected for refused plot files too; refusal is a separate answer that the
    // caller has to ask for.
    EXPECT_EQ(control::FormulaFileName(c.plot), c.formulas) << c.plot;
    EXPECT_EQ(control::FormulaFileIsPlotFile(c.plot), c.refused) << c.plot;
  }
}

TEST(FormulaFile, WrittenBesideThePlotFile) {
  // The writer does not cut a formula of 255 characters: with "1:" in front, the line in the file
  // is 257 characters before its CR LF.
  const std::string long255(255, 'Q');
  struct Case {
    const char* id;
    std::string plotFileName;  // code page 865
    // Element 0 goes into slot 1, and so on; the slot number is also the number written before the
    // colon.
    std::vector<std::string> formulas;
    const char* makeDir;   // a directory made first, or ""
    std::string fileName;  // as the system names it (UTF-8)
    std::string bytes;
  } cases[] = {
      {"two-formulas", "CURVES01.HGL", {"X*SIN(X)", "Y/2"}, "", "CURVES01.FKT", "1:X*SIN(X)\r\n2:Y/2\r\n"},
      {"no-dot", "PLOTS", {"X"}, "", "PLOTS.FKT", "1:X\r\n"},
      {"dot-in-a-directory", "A.B/PLOT.HGL", {"X"}, "A.B", "A.B/PLOT.FKT", "1:X\r\n"},
      {"leading-dot", ".HGL", {"X"}, "", ".FKT", "1:X\r\n"},
      {"up-to-the-first-dot", "TO.DOTS.HGL", {"X"}, "", "TO.FKT", "1:X\r\n"},
      {"code-page-865-kept",
       "PLOTT\x92R.HGL",
       {"\x91+\x9b+\x86", "\"F\x8f\""},
       "",
       "PLOTTÆR.FKT",
       "1:\x91+\x9b+\x86\r\n2:\"F\x8f\"\r\n"},
      {"six-formulas",
       "SEKS.HGL",
       {"X", "Y", "Y2", "Y3", "Y4", "Y5:Y"},
       "",
       "SEKS.FKT",
       "1:X\r\n2:Y\r\n3:Y2\r\n4:Y3\r\n5:Y4\r\n6:Y5:Y\r\n"},
      {"longest-text", "LANG.HGL", {long255}, "", "LANG.FKT", "1:" + long255 + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A new temporary directory for each case, so the listing below holds nothing from the case
    // before. The directory in makeDir is relative to it and must be made after this line.
    Fixture f;
    if (*c.makeDir) {
      ASSERT_EQ(mkdir(c.makeDir, 0755), 0);
    }
    f.State->FormulaCount = static_cast<int16_t>(c.formulas.size());
    for (size_t i = 0; i < c.formulas.size(); ++i) f.State->Slots[i + 1].FormulaText = c.formulas[i];
    f.State->Slots[7].FormulaText = "NOT-WRITTEN";  // beyond FormulaCount
    EXPECT_EQ(SaveFormulas(*f.State, control::FormulaFileName(c.plotFileName)), 0);
    // The full listing is compared, so an extra file fails the case as well as a wrong name. The
    // name is converted for the system, with \x92 becoming Æ, while the bytes inside the file stay
    // in code page 865.
    EXPECT_EQ(FilesHere(), std::set<std::string>{c.fileName});
    EXPECT_EQ(Slurp(c.fileName), c.bytes);
  }
}

TEST(FormulaFile, AnExistingFileIsReplaced) {
  Fixture f;
  // The old content is longer than the new, so writing over it without cutting it off would leave
  // "2:OLDER" and the rest behind.
  testkit::WriteFile("CURVES01.FKT", "1:OLD\r\n2:OLDER\r\n3:OLDEST\r\n");
  f.State->FormulaCount = 1;
  f.State->Slots[1].FormulaText = "NEW";
  EXPECT_EQ(SaveFormulas(*f.State, control::FormulaFileName("CURVES01.HGL")), 0);
  EXPECT_EQ(Slurp("CURVES01.FKT"), "1:NEW\r\n");
}

// A file that cannot be written is reported with the system's error
// number, and nothing is left in its place.
TEST(FormulaFile, WriteFailuresReturnTheErrorNumber) {
  struct Case {
    const char* id;
    // An empty name stands for the overlong one, which is built in the loop.
    const char* name;
    void (*prepare)();
    int err;
  } cases[] = {
      {"a-directory-in-the-way", "D.FKT", [] { ASSERT_EQ(mkdir("D.FKT", 0755), 0); }, EISDIR},
      {"missing-directory", "NODIR/X.FKT", [] {}, ENOENT},
      {"under-a-regular-file", "F/X.FKT", [] { testkit::WriteFile("F", "plain"); }, ENOTDIR},
      {"full-disk", "FULL.FKT", [] { ASSERT_EQ(symlink("/dev/full", "FULL.FKT"), 0); }, ENOSPC},
      {"name-longer-than-the-system-allows", "", [] {}, ENAMETOOLONG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Fixture f;
    // Must run after the fixture has entered its directory and before the listing is taken, so
    // that what it makes counts as already there.
    c.prepare();
    const std::set<std::string> before = FilesHere();
    f.State->FormulaCount = 1;
    f.State->Slots[1].FormulaText = "X";
    // 304 bytes in one path component, where common file systems allow 255.
    const std::string name = *c.name ? c.name : std::string(300, 'N') + ".FKT";
    EXPECT_EQ(SaveFormulas(*f.State, name), c.err);
    // Nothing new may appear and nothing prepared may vanish: the regular file "F" is in both
    // listings.
    EXPECT_EQ(FilesHere(), before);
  }
}

TEST(FormulaFile, TestFileLines) {
  // Twelve lines for nine slots, all numbered 1. The first nine fill the slots in order and the
  // last three are dropped.
  std::string twelve;
  for (int i = 1; i <= 12; ++i) twelve += "1:F" + std::to_string(i) + "\r\n";
  // 300 letters of two bytes each, 600 bytes in all. The result is 255 letters, which shows that
  // the limit applies after conversion; a cut at 255 bytes of UTF-8 would leave only 127 whole
  // letters.
  std::string aeUtf8;
  for (int i = 0; i < 300; ++i) aeUtf8 += "\xC3\xA6";
  // A line is cut to 255 characters first, then loses everything through its first colon, and
  // takes the next slot only if something is left. So "1:" and 300 letters give 253 letters, and a
  // colon at position 261 is cut away before it can count. The number before the colon does not
  // choose the slot: "9:X" as first line goes to slot 1.
  struct Case {
    const char* id;
    std::string file;
    std::vector<std::string> slots;  // slots 1.. in order; the rest stay empty
  } cases[] = {
      {"cr-lf", "1:SIN(X)\r\n2:COS(X)\r\n", {"SIN(X)", "COS(X)"}},
      {"cr-alone", "1:A\r2:B\r", {"A", "B"}},
      {"lf-alone", "1:A\n2:B\n", {"A", "B"}},
      {"lf-cr-is-two-ends", "1:A\n\r2:B", {"A", "B"}},
      {"last-line-without-end", "1:A\r\n2:B", {"A", "B"}},
      {"ctrl-z-ends-the-file",
       "1:A\r\n2:B\x1A"
       "C\r\n3:D\r\n",
       {"A", "B"}},
      {"ctrl-z-first",
       "\x1A"
       "1:A\r\n",
       {}},
      {"four-lines", "3:SIN(X)\r\n\r\nCOS(X)\r\n7:\r\n", {"SIN(X)", "COS(X)"}},
      {"only-the-first-colon", "1:A:B\r\n:\r\n::C", {"A:B", ":C"}},
      {"number-not-used", "9:X\r\n4:Y\r\n", {"X", "Y"}},
      {"blanks-take-a-slot", "1: \r\n", {" "}},
      {"line-of-255", std::string(255, 'A') + "\r\n2:B", {std::string(255, 'A'), "B"}},
      {"line-of-300", std::string(300, 'A') + "\r\n2:B", {std::string(255, 'A'), "B"}},
      {"colon-beyond-the-cut", std::string(260, 'A') + ":B\r\n", {std::string(255, 'A')}},
      {"cut-before-the-colon", "1:" + std::string(300, 'B'), {std::string(253, 'B')}},
      {"more-than-nine", twelve, {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"}},
      {"utf8-letters", "1:\xC3\xA6\xC3\xB8\xC3\xA5+\xC3\x86\xC3\x98\xC3\x85\r\n", {"\x91\x9b\x86+\x92\x9d\x8f"}},
      {"utf8-without-a-byte", "1:X+\xE2\x82\xAC\r\n", {"X+\xAF"}},
      {"utf8-cut-after-conversion", aeUtf8, {std::string(255, '\x91')}},
      {"utf8-byte-order-mark", "\xEF\xBB\xBFSIN(X)\r\n\xEF\xBB\xBFY\r\n", {"SIN(X)", "\xAFY"}},
      {"code-page-865-kept", "1:\x91\x9b\x86\r\n", {"\x91\x9b\x86"}},
      {"not-utf8-kept", "1:\xC3(\r\n", {"\xC3("}},
      {"nul-bytes-kept", "1:A\0B\r\n\0\r\n"s, {"A\0B"s, "\0"s}},
      {"empty-file", "", {}},
      {"only-line-ends", "\r\n\r\n\n\r\r", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Fixture f;
    testkit::WriteFile("TESTCURV.FKT", c.file);
    control::ReadTestFormulas(*f.State);
    EXPECT_EQ(f.State->FormulaCount, static_cast<int>(c.slots.size()));
    // All slots are checked, not just the filled ones, so a line that spills into a later slot is
    // caught.
    for (int slot = 1; slot <= state::SlotCount; ++slot) {
      const size_t i = static_cast<size_t>(slot - 1);
      EXPECT_EQ(f.State->Slots[slot].FormulaText, i < c.slots.size() ? c.slots[i] : "") << "slot " << slot;
    }
  }
}

TEST(FormulaFile, NoTestFileLeavesTheSlotsEmpty) {
  // None of these is an error to the reader; each gives a count of 0. The last case holds where
  // file names differ by case.
  struct Case {
    const char* id;
    void (*prepare)();
  } cases[] = {
      {"missing", [] {}},
      {"a-directory", [] { ASSERT_EQ(mkdir("TESTCURV.FKT", 0755), 0); }},
      {"lower-case-name", [] { testkit::WriteFile("testcurv.fkt", "1:X\r\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Fixture f;
    c.prepare();
    control::ReadTestFormulas(*f.State);
    EXPECT_EQ(f.State->FormulaCount, 0);
    for (int slot = 1; slot <= state::SlotCount; ++slot) EXPECT_EQ(f.State->Slots[slot].FormulaText, "");
  }
}

TEST(FormulaFile, AWrittenFileLoadsBackIntoTheSameSlots) {
  // Chosen to survive the trip: "5:" and 250 letters make 252, within the 255 read from a line;
  // "4:A:B" loses only its first colon; the blanks around X stay; and the code page bytes are not
  // valid UTF-8, so they are not converted.
  const std::vector<std::string> formulas = {"X*SIN(X)", "Y/2", "\"\x92\x9d\x8f\"+\x91", "A:B", std::string(250, 'Z'),
                                             "  X  "};
  Fixture f;
  f.State->FormulaCount = static_cast<int16_t>(formulas.size());
  for (size_t i = 0; i < formulas.size(); ++i) f.State->Slots[i + 1].FormulaText = formulas[i];
  EXPECT_EQ(SaveFormulas(*f.State, control::FormulaFileName("CURVES01.HGL")), 0);
  // The writer names its file after the plot file, but the loader reads only TESTCURV.FKT.
  std::filesystem::copy_file("CURVES01.FKT", "TESTCURV.FKT");

  // A second state, so the formulas compared below can only have come from the file.
  auto loaded = std::make_unique<state::ProgramState>();
  state::InitTables(*loaded);
  control::ReadTestFormulas(*loaded);
  EXPECT_EQ(loaded->FormulaCount, static_cast<int>(formulas.size()));
  for (size_t i = 0; i < formulas.size(); ++i) EXPECT_EQ(loaded->Slots[i + 1].FormulaText, formulas[i]) << i + 1;
}

}  // namespace
