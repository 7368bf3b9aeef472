// The command line draws what the interactive program draws for the same
// formulas and ranges, in every format, with no terminal and no display:
// each run is a forked child with standard input, output and error
// redirected to files, DISPLAY, WAYLAND_DISPLAY and TERM unset, in a
// directory of its own. Every faulty use ends with its message and exit
// code and writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "control/command_line.h"
#include "session/command_kit.h"
#include "session/format_drawings.h"
#include "testkit/picture.h"
#include "testkit/session.h"

using namespace testkit;
using namespace formattest;

namespace {

using namespace commandkit;

// The interactive program's files for the drawing saved as `name`.
struct Saved {
  std::string Drawing, FormulaFile;
};

Saved Interactive(const Drawing& d, const std::string& name, const std::string& formulaFile) {
  SessionResult r = RunSession(EntryKeys(d) + SaveAsKeys(name) + "s");
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  Saved s;
  EXPECT_TRUE(ReadFile(r.Dir + "/" + name, s.Drawing)) << name;
  EXPECT_TRUE(ReadFile(r.Dir + "/" + formulaFile, s.FormulaFile)) << formulaFile;
  return s;
}

TEST(CommandLineDrawing, EqualsTheInteractiveDrawingInEveryFormat) {
  for (const Drawing& d : Drawings()) {
    SCOPED_TRACE(d.Id);
    struct Case {
      const char* name;
      const char* format;  // for standard output
    } cases[] = {{"PLOT.HGL", "hgl"}, {"PLOT.SVG", "svg"}, {"PLOT.PNG", "png"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Saved want = Interactive(d, c.name, "PLOT.FKT");
      ASSERT_FALSE(want.Drawing.empty());

      const TempDir dir;
      const CommandResult file = RunCommandIn(dir.Path, Args({"--fkt", "-o", c.name}, FormulaArguments(d)));
      EXPECT_EQ(file.ExitCode, 0) << file.Stderr;
      EXPECT_EQ(file.Stderr, "");
      EXPECT_EQ(file.Stdout, "");
      EXPECT_EQ(Joined(file.Files), std::string("PLOT.FKT ") + c.name + " ");
      std::string drawing, formulas;
      EXPECT_TRUE(ReadFile(dir.Path + "/" + c.name, drawing));
      EXPECT_TRUE(drawing == want.Drawing) << drawing.size() << " bytes, the interactive " << want.Drawing.size();
      EXPECT_TRUE(ReadFile(dir.Path + "/PLOT.FKT", formulas));
      EXPECT_EQ(formulas, want.FormulaFile);

      const TempDir out;
      const CommandResult piped = RunCommandIn(out.Path, Args({"--format", c.format, "-o", "-"}, FormulaArguments(d)));
      EXPECT_EQ(piped.ExitCode, 0) << piped.Stderr;
      EXPECT_TRUE(piped.Stdout == want.Drawing) << "standard output: " << piped.Stdout.size() << " bytes";
      EXPECT_EQ(Joined(piped.Files), "") << "nothing but standard output";
    }
  }
}

TEST(CommandLineDrawing, FormatOptionOverridesTheName) {
  const Drawing d = Drawings()[0];
  const Saved svg = Interactive(d, "PLOT.SVG", "PLOT.FKT");
  const TempDir dir;
  const CommandResult r = RunCommandIn(dir.Path, Args({"--format=SVG", "-o", "PLOT.HGL"}, FormulaArguments(d)));
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  std::string bytes;
  EXPECT_TRUE(ReadFile(dir.Path + "/PLOT.HGL", bytes));
  EXPECT_TRUE(bytes == svg.Drawing);
  EXPECT_EQ(Joined(r.Files), "PLOT.HGL ") << "no formula file without --fkt";
}

// The plot file `file` is the reviewed one of drawing `d`.
void ExpectReviewedPlot(const std::string& file, const Drawing& d) {
  std::string plot, golden;
  EXPECT_TRUE(ReadFile(file, plot)) << file;
  EXPECT_TRUE(ReadFile(GoldenPlot(d), golden)) << GoldenPlot(d);
  EXPECT_TRUE(plot == golden) << file;
}

// Blanks at the end of a formula or a range end are dropped, as the
// formula window and the range fields drop them; blanks in front of a
// range end are read as the field reads them.
TEST(CommandLineDrawing, ArgumentsAreTakenAsTheWindowAndTheFieldsLeaveThem) {
  const TempDir dir;
  const CommandResult r = RunCommandIn(dir.Path, {"--fkt", "-o", "PLOT.HGL", "X*SIN(X)  ", "   0", "10  "});
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  ExpectReviewedPlot(dir.Path + "/PLOT.HGL", Drawings()[0]);  // X*SIN(X) from 0 to 10
  std::string formulas;
  EXPECT_TRUE(ReadFile(dir.Path + "/PLOT.FKT", formulas));
  EXPECT_EQ(formulas, "1:X*SIN(X)\r\n");
}

// The test formulas of the interactive start are neither read nor changed.
TEST(CommandLineDrawing, TestFormulaFileIsLeftAlone) {
  const Drawing d = Drawings()[0];
  const TempDir dir;
  const std::string testFile = "1:COS(X)\r\n2:Y*2\r\n";
  WriteFile(dir.Path + "/TESTCURV.FKT", testFile);
  const CommandResult r = RunCommandIn(dir.Path, Args({"-o", "PLOT.HGL"}, FormulaArguments(d)));
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  ExpectReviewedPlot(dir.Path + "/PLOT.HGL", d);
  std::string still;
  EXPECT_TRUE(ReadFile(dir.Path + "/TESTCURV.FKT", still));
  EXPECT_EQ(still, testFile);
}

std::string UsageUtf8() { return control::LinesToUtf8(control::UsageText()); }

TEST(CommandLineDrawing, FaultsEndWithTheirMessageAndWriteNothing) {
  struct Case {
    const char* id;
    std::vector<std::string> args;
    int exitCode;
    std::string stderrText;
  } cases[] = {
      {"faulty-formula",
       {"--fkt", "-o", "A.SVG", "X*SIN(Q)", "0", "10"},
       control::ExitDataError,
       "kurvex: formel 1: Ukendt felt\n  X*SIN(Q)\n        ^\n"},
      {"bracket-left-open",
       {"-o", "A.SVG", "X", "0", "1", "SIN(Y", "0", "1"},
       control::ExitDataError,
       "kurvex: formel 2: Mangler )\n  SIN(Y\n       ^\n"},
      {"later-curve-not-yet-there",
       {"-o", "A.PNG", "X", "0", "1", "Y+Y3", "0", "1"},
       control::ExitDataError,
       "kurvex: formel 2: Ukendt felt\n  Y+Y3\n    ^\n"},
      {"danish-letter-shown-in-utf8",
       {"-o", "A.PNG", "\xC3\x86+X", "0", "1"},
       control::ExitDataError,
       "kurvex: formel 1: Ukendt felt\n  \xC3\x86+X\n  ^\n"},
      {"character-without-a-code-page-865-byte",
       {"-o", "A.SVG", "X+\xE2\x82\xAC", "0", "1"},
       control::ExitDataError,
       "kurvex: formel 1: Illegalt tal\n  X+\xC2\xA4\n    ^\n"},
      {"empty-formula", {"-o", "A.HGL", "", "0", "1"}, control::ExitDataError, "kurvex: formel 1: formlen er tom\n"},
      {"range-end-not-a-number",
       {"-o", "A.SVG", "X", "abc", "1"},
       control::ExitDataError,
       "kurvex: formel 1: Min. X er ikke et tal\n  abc\n  ^\n"},
      {"range-end-as-the-field-reads-it",
       {"-o", "A.SVG", "X", "0", ".5"},
       control::ExitDataError,
       "kurvex: formel 1: Max. X er ikke et tal\n  .5\n  ^\n"},
      {"range-end-longer-than-its-field",
       {"-o", "A.SVG", "X", "0", "6.283185307"},
       control::ExitDataError,
       "kurvex: formel 1: Max. X har mere end 10 tegn (et intervalfelt rummer 10)\n  6.283185307\n            ^\n"},
      // A range field holds ten characters, however many bytes they take.
      {"range-end-of-letters-fits-the-field",
       {"-o", "A.SVG", "X", "0", "\xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6"},
       control::ExitDataError,
       "kurvex: formel 1: Max. X er ikke et tal\n  \xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6\xC3\xA6\n  ^\n"},
      {"range-end-of-letters-longer-than-its-field",
       {"-o", "A.SVG", "X", "0",
        "\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8"},
       control::ExitDataError,
       "kurvex: formel 1: Max. X har mere end 10 tegn (et intervalfelt rummer 10)\n"
       "  \xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8\n"
       "            ^\n"},
      {"blank-formula", {"-o", "A.HGL", "   ", "0", "1"}, control::ExitDataError, "kurvex: formel 1: formlen er tom\n"},
      {"range-not-ordered",
       {"-o", "A.SVG", "X", "0", "1", "X", "5", "5"},
       control::ExitDataError,
       "kurvex: formel 2: Min. X skal v\xC3\xA6re mindre end Max. X\n  5 5\n  ^\n"},
      {"unknown-option",
       {"--colour", "-o", "A.SVG", "X", "0", "1"},
       control::ExitUsage,
       "kurvex: ukendt tilvalg: --colour\n\n" + UsageUtf8()},
      {"no-output", {"X", "0", "1"}, control::ExitUsage, "kurvex: -o FIL mangler\n\n" + UsageUtf8()},
      {"missing-range-end",
       {"-o", "A.SVG", "X", "0"},
       control::ExitUsage,
       "kurvex: formel og interval h\xC3\xB8rer sammen: FORMEL XMIN XMAX\n\n" + UsageUtf8()},
      {"seven-formulas",
       {"-o", "A.SVG", "X", "0", "1", "X", "0", "1", "X", "0", "1", "X",
        "0",  "1",     "X", "0", "1", "X", "0", "1", "X", "0", "1"},
       control::ExitUsage,
       "kurvex: h\xC3\xB8jst seks formler\n\n" + UsageUtf8()},
      {"name-outside-code-page-865",
       {"-o", "\xE2\x82\xAC.SVG", "X", "0", "1"},
       control::ExitUsage,
       "kurvex: filnavnet har tegn, som tegns\xC3\xA6t 865 ikke har: \xE2\x82\xAC.SVG\n\n" + UsageUtf8()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    const CommandResult r = RunCommandIn(dir.Path, c.args);
    EXPECT_EQ(r.ExitCode, c.exitCode);
    EXPECT_EQ(r.Stderr, c.stderrText);
    EXPECT_EQ(r.Stdout, "");
    EXPECT_EQ(Joined(r.Files), "") << "nothing written";
  }
}

// What a message shows of an argument never reaches the terminal as a
// control: ESC, BEL, CSI, OSC, a raw C1 byte, the C1 character and DEL
// come out escaped in every kind of message that shows an argument.
TEST(CommandLineDrawing, ControlCharactersInArgumentsAreShownEscaped) {
  struct Hostile {
    const char* id;
    std::string text, shown;
  } hostile[] = {
      {"osc-title", "\x1B]2;PWNED\x07", "\\033]2;PWNED\\007"},
      {"osc-clipboard", "\x1B]52;c;SGk=\x07", "\\033]52;c;SGk=\\007"},
      {"csi", "\x1B[2J", "\\033[2J"},
      {"raw-c1-csi",
       "\x9B"
       "2J",
       "\\x9b2J"},
      {"utf8-c1-csi",
       "\xC2\x9B"
       "2J",
       "\\u009b2J"},
      {"delete", "\x7F", "\\177"},
      {"line-end", "\n", "\\012"},
  };
  struct Kind {
    const char* id;
    std::vector<std::string> args;  // "@" stands for the hostile text
    int exitCode;
    bool showsEveryEscape;  // false: only those of ASCII controls (a formula)
    int asciiExitCode = 0;  // where ASCII controls give another exit code than the others
  } kinds[] = {
      {"unknown-option", {"--x@", "-o", "A.SVG", "X", "0", "1"}, control::ExitUsage, true},
      {"unknown-format", {"--format", "@", "-o", "A.SVG", "X", "0", "1"}, control::ExitUsage, true},
      {"unknown-format-attached", {"--format=@", "-o", "A.SVG", "X", "0", "1"}, control::ExitUsage, true},
      // A name with ASCII controls is a name: the file cannot be made in a
      // directory that is not there. A name with C1 controls has no code
      // page 865 bytes.
      {"file-name", {"-o", "none/A@.SVG", "X", "0", "1"}, control::ExitUsage, true, ENOENT},
      {"formula-file-name", {"--fkt", "-o", "none/A@.SVG", "X", "0", "1"}, control::ExitUsage, true, ENOENT},
      {"plot-file-named-as-formula-file", {"--fkt", "-o", "A@.FKT", "X", "0", "1"}, control::ExitUsage, true},
      {"lower-end", {"-o", "A.SVG", "X", "@", "1"}, control::ExitDataError, true},
      {"upper-end", {"-o", "A.SVG", "X", "0", "1@"}, control::ExitDataError, true},
      {"end-too-long", {"-o", "A.SVG", "X", "0", "@12345678901"}, control::ExitDataError, true},
      // A C1 character has no code page 865 byte: it becomes the formula
      // file's stand-in; a raw C1 byte is no UTF-8, and the formula is not shown.
      {"formula", {"-o", "A.SVG", "X+@", "0", "1"}, control::ExitDataError, false},
  };
  // The arguments of kind `k` with `h` in them.
  const auto argsOf = [](const Kind& k, const std::string& h) {
    std::vector<std::string> args = k.args;
    for (std::string& a : args)
      if (const size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, h);
    return args;
  };
  for (const Kind& k : kinds) {
    for (const Hostile& h : hostile) {
      SCOPED_TRACE(std::string(k.id) + " " + h.id);
      const TempDir dir;
      const CommandResult r = RunCommandIn(dir.Path, argsOf(k, h.text));
      const bool ascii = static_cast<unsigned char>(h.text[0]) < 0x80;
      EXPECT_EQ(r.ExitCode, ascii && k.asciiExitCode ? k.asciiExitCode : k.exitCode) << r.Stderr;
      EXPECT_EQ(ControlFound(r.Stderr), "");
      if (k.showsEveryEscape || ascii) {
        EXPECT_NE(r.Stderr.find(h.shown), std::string::npos) << r.Stderr;
      }
      EXPECT_EQ(Joined(r.Files), "") << "nothing written";
    }
  }
}

// The caret stands under the character it points at after the escapes
// that come before it.
TEST(CommandLineDrawing, CaretCountsTheEscapesBeforeIt) {
  const TempDir dir;
  const CommandResult r = RunCommandIn(dir.Path, {"-o", "A.SVG", "X", "0", "\x1B[1m12345678"});
  EXPECT_EQ(r.ExitCode, control::ExitDataError);
  EXPECT_EQ(r.Stderr,
            "kurvex: formel 1: Max. X har mere end 10 tegn (et intervalfelt rummer 10)\n"
            "  \\033[1m12345678\n"
            "               ^\n");
}

TEST(CommandLineDrawing, FileThatCannotBeWrittenEndsWithItsErrorNumber) {
  const std::vector<std::string> formula = {"X*SIN(X)", "0", "10"};
  struct Case {
    const char* id;
    const char* name;
    bool fkt;
    void (*prepare)(const std::string& dir);
    int exitCode;
    const char* report;
    const char* left;  // the files the run leaves
  } cases[] = {
      {"directory-in-the-way", "PLOT.SVG", false, [](const std::string& d) { mkdir((d + "/PLOT.SVG").c_str(), 0755); },
       EISDIR, "Kan ikke skrive plotfilen PLOT.SVG: ", "PLOT.SVG "},
      // Both files are checked before either is written: no formula file
      // is left of a save whose plot file fails.
      {"no-formula-file-without-the-plot", "PLOT.PNG", true,
       [](const std::string& d) { mkdir((d + "/PLOT.PNG").c_str(), 0755); }, EISDIR,
       "Kan ikke skrive plotfilen PLOT.PNG: ", "PLOT.PNG "},
      {"formula-file-in-the-way", "PLOT.HGL", true,
       [](const std::string& d) { mkdir((d + "/PLOT.FKT").c_str(), 0755); }, EISDIR,
       "Kan ikke skrive formelfilen PLOT.FKT: ", "PLOT.FKT "},
      {"full-disk", "FULL.HGL", false,
       [](const std::string& d) { ASSERT_EQ(symlink("/dev/full", (d + "/FULL.HGL").c_str()), 0); }, ENOSPC,
       "Kan ikke skrive plotfilen FULL.HGL: ", "FULL.HGL "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    c.prepare(dir.Path);
    std::vector<std::string> args = {"-o", c.name};
    if (c.fkt) args.insert(args.begin(), "--fkt");
    const CommandResult r = RunCommandIn(dir.Path, Args(args, formula));
    EXPECT_EQ(r.ExitCode, c.exitCode);
    EXPECT_EQ(r.Stderr, std::string(c.report) + std::strerror(c.exitCode) + "\n");
    EXPECT_EQ(Joined(r.Files), c.left);
  }
}

TEST(CommandLineDrawing, HelpAndVersionOnStandardOutput) {
  const TempDir dir;
  const CommandResult help = RunCommandIn(dir.Path, {"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Stdout, UsageUtf8());
  EXPECT_EQ(help.Stderr, "");
  const CommandResult version = RunCommandIn(dir.Path, {"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Stdout.rfind("kurvex 1.", 0), 0u) << version.Stdout;
  EXPECT_EQ(Joined(version.Files), "");
}

// The README's two examples of the command line make the pictures it
// shows, docs/kurve.svg and docs/kurver.png; KURVEX_UPDATE_GOLDEN=1 makes
// them anew after a deliberate change of the drawing.
TEST(CommandLineDrawing, ReadmeExamplesMakeThePicturesInDocs) {
  const bool update = std::getenv("KURVEX_UPDATE_GOLDEN") != nullptr;
  const std::string docs = std::string(KURVEX_SOURCE_DIR) + "/docs/";
  struct Case {
    const char* file;  // in docs/
    std::vector<std::string> args;
  } cases[] = {
      {"kurve.svg", {"-o", "KURVE.SVG", "X*SIN(X)", "0", "10", "6*COS(X/2)", "-6", "12", "Y+Y2", "2", "8"}},
      {"kurver.png", {"-o", "KURVER.PNG", "X^3/20-X", "-5", "5", "SQRT(25-X*X)", "-5", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const TempDir dir;
    const CommandResult r = RunCommandIn(dir.Path, c.args);
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    std::string made, shown;
    ASSERT_TRUE(ReadFile(dir.Path + "/" + c.args[1], made));
    if (update) WriteFile(docs + c.file, made);
    ASSERT_TRUE(ReadFile(docs + c.file, shown));
    if (c.args[1].find(".PNG") != std::string::npos) {
      const Picture got = ReadPicture(dir.Path + "/" + c.args[1]), want = ReadPicture(docs + c.file);
      EXPECT_EQ(got.Width, 640u);
      EXPECT_TRUE(got.Rgb == want.Rgb) << "KURVEX_UPDATE_GOLDEN=1 makes the README's picture anew";
    } else {
      EXPECT_TRUE(made == shown) << "KURVEX_UPDATE_GOLDEN=1 makes the README's picture anew";
    }
  }
}

}  // namespace
