// KURVEX run from the command line: --help, --version, one drawing made
// without a screen, or a batch of them, by the same compiler, range rules
// and plot pass as the interactive program, on the PC with no presenter
// shown. Neither a terminal nor a display nor TESTCURV.FKT is needed or
// touched.
#pragma once
#include <string>

namespace platform {
struct Pc;
}

namespace control {

struct CommandLine;
struct Run;

enum class OutcomeKind {
  Drawn,       // made and saved
  WrongUse,    // the drawing cannot be asked so (exit ExitUsage)
  DataFault,   // a formula or a range is faulty (exit ExitDataError)
  FileFailed,  // a file could not be written (exit its error number)
};

struct DrawingOutcome {
  OutcomeKind Kind;
  int ExitCode;
  // What went wrong (UTF-8, no line end), as the message tells it after
  // the program's name; a file's report is the interactive program's.
  std::string Report;
};

// Makes and saves the drawing `line` asks for on `pc`, with `run` and the
// PC made fresh for it first, so that no drawing sees anything of one
// before. Every argument is checked before anything is written.
DrawingOutcome DrawCommand(const CommandLine& line, platform::Pc& pc, Run& run);

// `args` are the arguments after the program's name (at least one). Ends
// the process: 0 when done, ExitUsage or ExitDataError with a message on
// standard error, or a file's error number as the interactive program does.
[[noreturn]] void RunCommand(int count, const char* const* args, platform::Pc& pc);

}  // namespace control
