// KURVEX run from the command line: --help, --version, or one drawing made
// without a screen, by the same compiler, range rules and plot pass as the
// interactive program, on the PC with no presenter shown. Neither a
// terminal nor a display nor TESTCURV.FKT is needed or touched.
#pragma once

namespace platform {
struct Pc;
}

namespace control {

// `args` are the arguments after the program's name (at least one). Ends
// the process: 0 when done, ExitUsage or ExitDataError with a message on
// standard error, or a file's error number as the interactive program does.
[[noreturn]] void RunCommand(int count, const char* const* args, platform::Pc& pc);

}  // namespace control
