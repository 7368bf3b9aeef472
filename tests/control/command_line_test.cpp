// Reading the command line: options only before the first formula, "--"
// ends them, formulas come in threes with their range ends, and every kind
// of wrong use is told apart from a drawing.
#include "control/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using control::CommandAction;
using plotdevice::PlotFormat;

// What one call of the parser gives back, kept together so that a test can check the action first
// and then the line or the problem that goes with it.
struct Parsed {
  CommandAction Action;
  control::CommandLine Line;
  std::string Problem;
};

// The list holds the arguments alone, without the program's name in front. In the tests they are
// string literals, which last as long as the program, so the result can be used after the list is
// gone.
Parsed Parse(const std::vector<const char*>& args) {
  Parsed p{};
  p.Action = control::ParseCommandLine(static_cast<int>(args.size()), args.data(), p.Line, p.Problem);
  return p;
}

// Options are read up to the first word that is not one, or up to "--", which is needed for a
// formula that starts with a minus. After that every word belongs to a formula, so "-5" and even
// "--fkt" are taken as range ends. Without --format the format stays Hgl whatever the file is
// called, and formatGiven tells that value apart from a chosen one.
TEST(CommandLine, DrawingsAndTheirOptions) {
  struct Case {
    const char* id;
    std::vector<const char*> args;
    const char* output;
    bool formatGiven;
    PlotFormat format;
    bool formulaFile;
    std::vector<const char*> formulas;  // text, xmin, xmax, ...
  } cases[] = {
      {"plain", {"-o", "A.SVG", "X", "0", "1"}, "A.SVG", false, PlotFormat::Hgl, false, {"X", "0", "1"}},
      {"attached-o", {"-oA.PNG", "X", "0", "1"}, "A.PNG", false, PlotFormat::Hgl, false, {"X", "0", "1"}},
      {"long-output", {"--output=B", "X", "0", "1"}, "B", false, PlotFormat::Hgl, false, {"X", "0", "1"}},
      {"long-output-next", {"--output", "B", "X", "0", "1"}, "B", false, PlotFormat::Hgl, false, {"X", "0", "1"}},
      {"format-and-fkt",
       {"--format", "svg", "--fkt", "-o", "P.HGL", "X", "0", "1"},
       "P.HGL",
       true,
       PlotFormat::Svg,
       true,
       {"X", "0", "1"}},
      {"format-equals", {"--format=PNG", "-o", "-", "X", "0", "1"}, "-", true, PlotFormat::Png, false, {"X", "0", "1"}},
      {"standard-output", {"-o", "-", "X", "0", "1"}, "-", false, PlotFormat::Hgl, false, {"X", "0", "1"}},
      {"dashdash-lets-a-formula-start-with-minus",
       {"-o", "A.SVG", "--", "-X*2", "-1", "1"},
       "A.SVG",
       false,
       PlotFormat::Hgl,
       false,
       {"-X*2", "-1", "1"}},
      {"negative-ends-need-no-dashdash",
       {"-o", "A", "X", "-5", "-1", "Y", "-2", "--fkt"},
       "A",
       false,
       PlotFormat::Hgl,
       false,
       {"X", "-5", "-1", "Y", "-2", "--fkt"}},
      {"six-formulas",
       {"-o", "A", "1", "0", "1", "2", "0", "1", "3", "0", "1", "4", "0", "1", "5", "0", "1", "6", "0", "1"},
       "A",
       false,
       PlotFormat::Hgl,
       false,
       {"1", "0", "1", "2", "0", "1", "3", "0", "1", "4", "0", "1", "5", "0", "1", "6", "0", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Parsed p = Parse(c.args);
    // The line is looked at only for a drawing; for another action the test stops and shows the
    // problem told.
    ASSERT_EQ(p.Action, CommandAction::Draw) << p.Problem;
    EXPECT_EQ(p.Line.Output, c.output);
    EXPECT_EQ(p.Line.FormatGiven, c.formatGiven);
    EXPECT_EQ(p.Line.Format, c.format);
    EXPECT_EQ(p.Line.FormulaFile, c.formulaFile);
    // Three words make one formula, so 18 words must give 6. The check is an assertion because the
    // loop below uses the count to index the case's words.
    ASSERT_EQ(p.Line.FormulaCount * 3, static_cast<int>(c.formulas.size()));
    for (int i = 0; i < p.Line.FormulaCount; ++i) {
      // Formula i has its three words from i * 3: the second formula's are 3, 4 and 5. The range
      // ends are compared as text, since the parser keeps them as written and does not judge
      // whether they are numbers.
      EXPECT_EQ(p.Line.Formulas[i].Text, c.formulas[i * 3]);
      EXPECT_EQ(p.Line.Formulas[i].XMin, c.formulas[i * 3 + 1]);
      EXPECT_EQ(p.Line.Formulas[i].XMax, c.formulas[i * 3 + 2]);
    }
  }
}

// Help is given even after other options and without a formula. Wrong use is told by a message, of
// which a case names only a telling part. --batch goes with --format and --fkt but not with an
// output or a formula, because each batch line brings its own, and after "--" it is an ordinary
// formula word.
TEST(CommandLine, HelpVersionAndWrongUse) {
  struct Case {
    const char* id;
    std::vector<const char*> args;
    CommandAction action;
    const char* problem;  // part of the problem told (UTF-8)
  } cases[] = {
      {"help", {"--help"}, CommandAction::Help, ""},
      {"short-help", {"-h"}, CommandAction::Help, ""},
      {"help-after-options", {"-o", "A", "--help"}, CommandAction::Help, ""},
      {"version", {"--version"}, CommandAction::Version, ""},
      {"unknown-option", {"-x", "-o", "A", "X", "0", "1"}, CommandAction::Usage, "ukendt tilvalg: -x"},
      {"minus-formula-without-dashdash", {"-o", "A", "-X", "0", "1"}, CommandAction::Usage, "ukendt tilvalg: -X"},
      {"no-output", {"X", "0", "1"}, CommandAction::Usage, "-o FIL mangler"},
      {"output-without-name", {"-o"}, CommandAction::Usage, "-o mangler sin v\xC3\xA6rdi"},
      {"empty-output", {"-o", "", "X", "0", "1"}, CommandAction::Usage, "-o FIL mangler"},
      {"output-twice", {"-o", "A", "-o", "B", "X", "0", "1"}, CommandAction::Usage, "to gange"},
      {"unknown-format", {"--format", "pdf", "-o", "A", "X", "0", "1"}, CommandAction::Usage, "ikke pdf"},
      {"no-formula", {"-o", "A"}, CommandAction::Usage, "ingen formel"},
      {"missing-range-end", {"-o", "A", "X", "0"}, CommandAction::Usage, "FORMEL XMIN XMAX"},
      {"missing-second-range", {"-o", "A", "X", "0", "1", "Y"}, CommandAction::Usage, "FORMEL XMIN XMAX"},
      {"seven-formulas",
       {"-o", "A", "1", "0", "1", "2", "0", "1", "3", "0", "1", "4",
        "0",  "1", "5", "0", "1", "6", "0", "1", "7", "0", "1"},
       CommandAction::Usage,
       "h\xC3\xB8jst seks formler"},
      {"fkt-to-standard-output", {"--fkt", "-o", "-", "X", "0", "1"}, CommandAction::Usage, "--fkt"},
      {"batch", {"--batch"}, CommandAction::Batch, ""},
      {"batch-with-options", {"--fkt", "--batch", "--format=svg"}, CommandAction::Batch, ""},
      {"batch-with-output", {"--batch", "-o", "A"}, CommandAction::Usage, "--batch l\xC3\xA6ser"},
      {"batch-with-formula", {"--batch", "X", "0", "1"}, CommandAction::Usage, "ingen -o og ingen formel"},
      {"batch-after-dashdash-is-a-formula", {"-o", "A", "--", "--batch", "0", "1"}, CommandAction::Draw, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.Action, c.action);
    // An empty text is found in every string, so the cases with "" check the action and not the
    // message.
    EXPECT_NE(p.Problem.find(c.problem), std::string::npos) << p.Problem;
  }
}

// A batch line: the file, then the formulas in threes, with the batch's
// options; the faults of the single command's words are its faults.
TEST(CommandLine, BatchLines) {
  // These options stand for the batch call itself; each line below is read with them as its
  // defaults.
  const Parsed options = Parse({"--format", "png", "--fkt", "--batch"});
  // The options are used by all the cases, so nothing after this would mean anything if they were
  // not accepted.
  ASSERT_EQ(options.Action, CommandAction::Batch);
  // The words are already split: the file first, then the formulas. No options are looked for
  // among them, so "-Y" is a formula without any "--" before it, and "--fkt" is a range end.
  struct Case {
    const char* id;
    std::vector<std::string> words;
    const char* problem;  // "" for a drawing
  } cases[] = {
      {"one-formula", {"A.SVG", "X", "0", "1"}, ""},
      {"two-formulas", {"A", "X", "0", "1", "-Y", "-1", "--fkt"}, ""},
      {"file-only", {"A.SVG"}, "ingen formel"},
      {"empty-file-name", {"", "X", "0", "1"}, "filnavnet er tomt"},
      {"range-end-missing", {"A", "X", "0"}, "FORMEL XMIN XMAX"},
      {"standard-output-with-fkt", {"-", "X", "0", "1"}, "--fkt"},
      {"seven",
       {"A", "1", "0", "1", "2", "0", "1", "3", "0", "1", "4", "0", "1", "5", "0", "1", "6", "0", "1", "7", "0", "1"},
       "h\xC3\xB8jst seks formler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each case starts from an empty line, so nothing from the case before can make a check pass.
    control::CommandLine line{};
    std::string problem;
    const bool drawing = control::BatchLineCommand(c.words, options.Line, line, problem);
    // The call must report a drawing exactly when the case names no problem.
    EXPECT_EQ(drawing, std::string(c.problem).empty()) << problem;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    // A refused line is checked for its message only; the contents of line are not looked at.
    if (!drawing) continue;
    EXPECT_EQ(line.Output, c.words[0]);
    // The words contain neither format nor --fkt, so these three values can only have come from
    // the batch's options.
    EXPECT_TRUE(line.FormatGiven);
    EXPECT_EQ(line.Format, PlotFormat::Png);
    EXPECT_TRUE(line.FormulaFile);
    // The file is one word and each formula three: the seven words of the second case are 2 * 3 +
    // 1.
    ASSERT_EQ(line.FormulaCount * 3 + 1, static_cast<int>(c.words.size()));
    for (int i = 0; i < line.FormulaCount; ++i) {
      // The file takes word 0, which moves the formulas on by one: the second formula's words are
      // 4, 5 and 6.
      EXPECT_EQ(line.Formulas[i].Text, c.words[i * 3 + 1]);
      EXPECT_EQ(line.Formulas[i].XMin, c.words[i * 3 + 2]);
      EXPECT_EQ(line.Formulas[i].XMax, c.words[i * 3 + 3]);
    }
  }
}

// The usage text is kept in the PC's code page and compared here after its conversion to UTF-8, so
// the Danish letters appear as two bytes.
TEST(CommandLine, UsageTextIsDanishInCodePage865) {
  const std::string usage = control::LinesToUtf8(control::UsageText());
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // text begins with the line.
  EXPECT_EQ(usage.rfind("Brug: kurvex [TILVALG] -o FIL FORMEL XMIN XMAX [FORMEL XMIN XMAX ...]\n", 0), 0u);
  EXPECT_NE(usage.find("sk\xC3\xA6rm"), std::string::npos);
  // The three bytes are the UTF-8 form of the picture that the PC's character set has for code 10.
  // It would appear if the whole text were converted at once, line ends included.
  EXPECT_EQ(usage.find("\xE2\x97\x99"), std::string::npos) << "no line end shown as the PC's picture of it";
  EXPECT_EQ(usage.back(), '\n');
  EXPECT_NE(usage.find("kurvex [TILVALG] --batch"), std::string::npos);
}

}  // namespace
