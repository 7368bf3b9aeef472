// kurvex --batch: every line of standard input is the drawing the single
// command with the same words makes, byte for byte (and its formula file
// with --fkt); a faulty line is told with its number and the batch goes
// on; a file that cannot be written ends it with its error number.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "control/command_line.h"
#include "session/command_kit.h"
#include "session/format_drawings.h"

using namespace commandkit;
using testkit::ReadFile;
using testkit::TempDir;

namespace {

std::string UsageUtf8() { return control::LinesToUtf8(control::UsageText()); }

struct BatchLine {
  const char* text;                 // the line as standard input holds it
  std::vector<std::string> single;  // the single command's words after its options: FILE FORMULA XMIN XMAX ...
};

// The single command of `words` (file first) with `options`.
CommandResult Single(const std::vector<std::string>& options, const std::vector<std::string>& words) {
  const TempDir dir;
  std::vector<std::string> args = options;
  args.push_back("-o");
  args.push_back(words[0]);
  args.push_back("--");
  args.insert(args.end(), words.begin() + 1, words.end());
  CommandResult r = RunCommandIn(dir.Path, args);
  // The files' contents stand in for their names.
  for (std::string& name : r.Files) {
    std::string bytes;
    EXPECT_TRUE(ReadFile(dir.Path + "/" + name, bytes));
    name += "=" + bytes;
  }
  return r;
}

// The batch's drawings each equal the single command's; the faulty lines
// are told with their numbers; the exit code is 65 for the faulty ones.
TEST(CommandBatch, EveryLineIsTheSingleCommandsDrawing) {
  const std::vector<BatchLine> lines = {
      {"# a comment line", {}},
      {"", {}},
      {"ONE.SVG 'X*SIN(X)' 0 10", {"ONE.SVG", "X*SIN(X)", "0", "10"}},
      {"   \t ", {}},
      {"   # an indented comment", {}},
      {"TWO.HGL \"6*COS(X/2)\" -6 12 # a comment after the words", {"TWO.HGL", "6*COS(X/2)", "-6", "12"}},
      {"BAD.SVG X*SIN(Q) 0 10", {}},
      {"'A NAME.PNG' X\\^3/20-X -5 5", {"A NAME.PNG", "X^3/20-X", "-5", "5"}},
      {"QUOTES.SVG 'X*SIN(X)'\"+\\$A\"\\ \\  '' 10", {}},
      {"QUOTES.SVG 'X*SIN(X)'\"+\\$A\"\\ \\  \"\" 10", {}},
      {"QUOTES.SVG 'X*SIN(X)'\"+\\$A\"\\ \\  ' 0' 10", {"QUOTES.SVG", "X*SIN(X)+$A  ", " 0", "10"}},
      {"RANGE.SVG X 0 abc", {}},
      {"Y.SVG Y 0 1", {}},  // the earlier lines' formulas are not there
      {"SIX.HGL 'X*SIN(X)' 0 10 '6*COS(X/2)' -6 12 'SQRT(X)*3' 0 12 'X/2-4' -6 4 'Y+Y2' 2 8 '8*EXP(-X/4)' -2 12",
       {"SIX.HGL", "X*SIN(X)", "0", "10", "6*COS(X/2)", "-6", "12", "SQRT(X)*3", "0", "12", "X/2-4", "-6", "4", "Y+Y2",
        "2", "8", "8*EXP(-X/4)", "-2", "12"}},
      {"SEVEN.SVG X 0 1 X 0 1 X 0 1 X 0 1 X 0 1 X 0 1 X 0 1", {}},
      {"DOS.SVG SQRT(X) 0 4\r", {"DOS.SVG", "SQRT(X)", "0", "4"}},
      {"OPEN.SVG 'X 0 1", {}},
      {"END.SVG X 0 1\\", {}},
      {"NOFORMULA.SVG", {}},
      {"'' X 0 1", {}},
  };
  const std::string expectedStderr =
      "kurvex: linje 7: formel 1: Ukendt felt\n  X*SIN(Q)\n        ^\n"
      "kurvex: linje 9: formel 1: Min. X er ikke et tal\n"
      "kurvex: linje 10: formel 1: Min. X er ikke et tal\n"
      "kurvex: linje 12: formel 1: Max. X er ikke et tal\n  abc\n  ^\n"
      "kurvex: linje 13: formel 1: Ukendt felt\n  Y\n  ^\n"
      "kurvex: linje 15: h\xC3\xB8jst seks formler\n"
      "kurvex: linje 17: et citat slutter ikke p\xC3\xA5 linjen\n"
      "kurvex: linje 18: linjen slutter med \\\n"
      "kurvex: linje 19: ingen formel\n"
      "kurvex: linje 20: filnavnet er tomt\n";
  for (const bool fkt : {false, true}) {
    SCOPED_TRACE(fkt ? "--fkt" : "no --fkt");
    const std::vector<std::string> options = fkt ? std::vector<std::string>{"--fkt"} : std::vector<std::string>{};
    std::string input;
    std::vector<std::string> expectedFiles;
    for (const BatchLine& l : lines) {
      input += std::string(l.text) + "\n";
      if (l.single.empty()) continue;
      const CommandResult single = Single(options, l.single);
      EXPECT_EQ(single.ExitCode, 0) << l.text << ": " << single.Stderr;
      expectedFiles.insert(expectedFiles.end(), single.Files.begin(), single.Files.end());
    }
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(expectedFiles.size(), fkt ? 12u : 6u);

    const TempDir dir;
    std::vector<std::string> args = options;
    args.push_back("--batch");
    CommandResult batch = RunCommandIn(dir.Path, args, &input);
    EXPECT_EQ(batch.ExitCode, control::ExitDataError);
    EXPECT_EQ(batch.Stderr, expectedStderr);
    EXPECT_EQ(batch.Stdout, "");
    for (std::string& name : batch.Files) {
      std::string bytes;
      EXPECT_TRUE(ReadFile(dir.Path + "/" + name, bytes));
      name += "=" + bytes;
    }
    ASSERT_EQ(batch.Files.size(), expectedFiles.size()) << Joined(FilesIn(dir.Path));
    for (size_t i = 0; i < expectedFiles.size(); ++i)
      EXPECT_TRUE(batch.Files[i] == expectedFiles[i]) << expectedFiles[i].substr(0, expectedFiles[i].find('='));
  }
}

// A batch whose every line draws ends with 0 and says nothing; the reviewed
// plot files come out, also on standard output ("-" as the file).
TEST(CommandBatch, AllLinesDrawnEndWithZero) {
  const TempDir dir;
  const std::string input =
      "X.HGL X*SIN(X) 0 10\n"
      "- X*SIN(X) 0 10\n"
      "# the same again, the last line without a line end\n"
      "X2.HGL 'X*SIN(X)' 0 10";
  const CommandResult r = RunCommandIn(dir.Path, {"--batch"}, &input);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr, "");
  EXPECT_EQ(Joined(r.Files), "X.HGL X2.HGL ");
  std::string golden, one, two;
  ASSERT_TRUE(ReadFile(formattest::GoldenDir + "x_sin_x.hgl", golden));
  EXPECT_TRUE(ReadFile(dir.Path + "/X.HGL", one) && one == golden);
  EXPECT_TRUE(ReadFile(dir.Path + "/X2.HGL", two) && two == golden);
  EXPECT_TRUE(r.Stdout == golden) << r.Stdout.size() << " bytes on standard output";

  const TempDir empty;
  const std::string none = "# nothing to draw\n\n";
  const CommandResult nothing = RunCommandIn(empty.Path, {"--batch"}, &none);
  EXPECT_EQ(nothing.ExitCode, 0) << nothing.Stderr;
  EXPECT_EQ(Joined(nothing.Files), "");
}

// The format option of the batch holds for every line, as the single
// command's; --fkt with "-", or with a drawing that would be its own
// formula file, is a faulty line.
TEST(CommandBatch, OptionsHoldForEveryLine) {
  const TempDir dir;
  const std::string input = "A.HGL X 0 1\n- X 0 1\nB X 0 1\nk.fkt X 0 1\n";
  const CommandResult r = RunCommandIn(dir.Path, {"--format=svg", "--fkt", "--batch"}, &input);
  EXPECT_EQ(r.ExitCode, control::ExitDataError);
  EXPECT_EQ(r.Stderr,
            "kurvex: linje 2: --fkt kr\xC3\xA6ver et filnavn, ikke -\n"
            "kurvex: linje 4: med --fkt kan plotfilen ikke hedde .FKT (det er formelfilens navn): k.fkt\n");
  EXPECT_EQ(Joined(r.Files), "A.FKT A.HGL B B.FKT ");
  std::string a;
  EXPECT_TRUE(ReadFile(dir.Path + "/A.HGL", a));
  EXPECT_EQ(a.rfind("<?xml", 0), 0u) << "an SVG picture, as --format says";
}

// A file that cannot be written ends the batch with its error number: the
// disk is likely full, and the lines after it are not tried.
TEST(CommandBatch, FileErrorEndsTheBatchWithItsErrorNumber) {
  struct Case {
    const char* id;
    std::vector<std::string> options;
    void (*prepare)(const std::string& dir);
    int exitCode;
    const char* report;
    const char* left;
  } cases[] = {
      {"full-disk",
       {},
       [](const std::string& d) { ASSERT_EQ(symlink("/dev/full", (d + "/FULL.HGL").c_str()), 0); },
       ENOSPC,
       "kurvex: linje 3: Kan ikke skrive plotfilen FULL.HGL: ",
       "A.SVG FULL.HGL "},
      {"directory-in-the-way",
       {},
       [](const std::string& d) { mkdir((d + "/FULL.HGL").c_str(), 0755); },
       EISDIR,
       "kurvex: linje 3: Kan ikke skrive plotfilen FULL.HGL: ",
       "A.SVG FULL.HGL "},
      {"formula-file",
       {"--fkt"},
       [](const std::string& d) { mkdir((d + "/FULL.FKT").c_str(), 0755); },
       EISDIR,
       "kurvex: linje 3: Kan ikke skrive formelfilen FULL.FKT: ",
       "A.FKT A.SVG FULL.FKT "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    c.prepare(dir.Path);
    const std::string input = "A.SVG X 0 1\nBAD.SVG X 1 0\nFULL.HGL X 0 1\nC.SVG X 0 1\n";
    std::vector<std::string> args = c.options;
    args.push_back("--batch");
    const CommandResult r = RunCommandIn(dir.Path, args, &input);
    EXPECT_EQ(r.ExitCode, c.exitCode);
    EXPECT_EQ(r.Stderr, "kurvex: linje 2: formel 1: Min. X skal v\xC3\xA6re mindre end Max. X\n  1 0\n  ^\n" +
                            std::string(c.report) + std::strerror(c.exitCode) + "\n");
    EXPECT_EQ(Joined(r.Files), c.left);
  }
}

TEST(CommandBatch, WrongUseOfTheBatch) {
  struct Case {
    const char* id;
    std::vector<std::string> args;
  } cases[] = {
      {"with-output", {"--batch", "-o", "A.SVG"}},
      {"with-a-formula", {"--batch", "X", "0", "1"}},
      {"output-and-formula", {"-o", "A.SVG", "--batch", "X", "0", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    const std::string input = "B.SVG X 0 1\n";
    const CommandResult r = RunCommandIn(dir.Path, c.args, &input);
    EXPECT_EQ(r.ExitCode, control::ExitUsage);
    EXPECT_EQ(r.Stderr, "kurvex: --batch l\xC3\xA6ser tegningerne fra standard-input: ingen -o og ingen formel\n\n" +
                            UsageUtf8());
    EXPECT_EQ(Joined(r.Files), "");
  }
}

// A line's words that hold controls are shown escaped, as the single
// command shows them.
TEST(CommandBatch, ControlCharactersOfALineAreShownEscaped) {
  const TempDir dir;
  const std::string input =
      "A.SVG X \"\x1B]2;PWNED\x07\" 1\n"
      "'none/\x1B[2J.SVG' X 0 1\n"
      "B.SVG 'X+\x7F' 0 1\n"
      "'\x9B"
      "2J.SVG' X 0 1\n"
      "C.SVG X 0 '\xC2\x9B"
      "1'\n";
  const CommandResult r = RunCommandIn(dir.Path, {"--batch"}, &input);
  EXPECT_EQ(r.ExitCode, ENOENT) << r.Stderr;
  EXPECT_EQ(ControlFound(r.Stderr), "");
  EXPECT_EQ(r.Stderr,
            "kurvex: linje 1: formel 1: Min. X er ikke et tal\n  \\033]2;PWNED\\007\n  ^\n"
            "kurvex: linje 2: Kan ikke skrive plotfilen none/\\033[2J.SVG: No such file or directory\n");
  const std::string after = input.substr(input.find("B.SVG"));  // the lines after the file error
  const CommandResult rest = RunCommandIn(dir.Path, {"--batch"}, &after);
  EXPECT_EQ(ControlFound(rest.Stderr), "");
  EXPECT_EQ(rest.Stderr,
            "kurvex: linje 1: formel 1: Illegalt tal\n  X+\\177\n    ^\n"
            "kurvex: linje 2: filnavnet har tegn, som tegns\xC3\xA6t 865 ikke har: \\x9b2J.SVG\n"
            "kurvex: linje 3: formel 1: Max. X er ikke et tal\n  \\u009b1\n  ^\n");
}

}  // namespace
