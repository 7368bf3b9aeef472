// The command line: `kurvex [OPTIONS] -o FILE FORMULA XMIN XMAX ...` draws
// up to six formulas without a screen and writes the drawing to FILE, in the
// format its name asks for (or --format's). Options come only before the
// first formula, and "--" ends them; after the first formula every argument
// is a formula or a range end, so a negative end needs no "--".
#pragma once
#include <string>
#include <vector>

#include "plotdevice/plot_format.h"
#include "state/program_state.h"

namespace control {

// The exit codes of wrong use and of faulty formulas or ranges (those of
// sysexits.h); a file that cannot be written exits with the system's error
// number, as in the interactive program.
constexpr int ExitUsage = 64;
constexpr int ExitDataError = 65;

struct CommandFormula {
  std::string Text;  // as given (UTF-8)
  std::string XMin, XMax;
};

struct CommandLine {
  bool Batch;          // --batch: the drawings come from standard input
  std::string Output;  // as given (UTF-8); "-" is standard output
  bool FormatGiven;    // --format chose Format; else the name chooses
  plotdevice::PlotFormat Format;
  bool FormulaFile;  // --fkt
  CommandFormula Formulas[state::MaxFormulas];
  int FormulaCount;
};

enum class CommandAction { Draw, Batch, Help, Version, Usage };

// Reads the arguments after the program's name. For Usage, `problem` says
// what is wrong (Danish, UTF-8).
CommandAction ParseCommandLine(int count, const char* const* args, CommandLine& line, std::string& problem);

// One line of a batch, split into its words: the output file, then the
// formulas with their range ends. `line` gets them, with the format and
// --fkt of the batch's `options`; false, and `problem` (Danish, UTF-8), for
// a line that is no drawing.
bool BatchLineCommand(const std::vector<std::string>& words, const CommandLine& options, CommandLine& line,
                      std::string& problem);

// The usage text (Danish, code page 865), shown by --help and after a
// problem.
const std::string& UsageText();

// A text of code page 865 lines in UTF-8, its line ends kept as they are
// (Cp865ToUtf8 alone shows byte 10 as the PC's picture of it).
std::string LinesToUtf8(const std::string& cp865);

}  // namespace control
