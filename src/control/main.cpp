// KURVEX: an interactive plotter of mathematical functions. The entry point
// chooses how the emulated PC is shown (a window where a graphical display
// is available, else the terminal, each a module loaded only then) and runs
// the program on it; with arguments it draws from the command line, with no
// screen at all and none of the presenters' libraries loaded.
#include <cstdio>
#include <memory>

#include "control/command_run.h"
#include "control/main_loop.h"
#include "control/presenter_modules.h"
#include "platform/cp865.h"
#include "platform/pc.h"
#include "platform/process_guard.h"

// Neither a display nor a terminal to show the program on.
constexpr char NoScreenText[] =
    "kurvex: ingen sk\x91rm at k\x9bre p\x86: KURVEX kr\x91ver en grafisk sk\x91rm eller en terminal p\x86 "
    "standardind- og uddata af en type, som TERM angiver";

int main(int argc, char** argv) {
  static platform::Pc pc;  // about 0.6 MB: kept off the stack
  platform::GuardProcess(pc);
  if (argc > 1) {
    platform::ResetPc(pc, nullptr);  // no presenter: nothing is shown and no key is read
    control::RunCommand(argc - 1, argv + 1, pc);
  }
  platform::Presenter* presenter = control::OpenWindowModule();
  if (!presenter) presenter = control::OpenTerminalModule();
  if (!presenter) {
    std::fprintf(stderr, "%s\n", platform::Cp865ToUtf8(NoScreenText).c_str());
    return 1;
  }
  platform::ResetPc(pc, presenter);
  control::RunKurvex(pc);
}
