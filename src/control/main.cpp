// KURVEX: an interactive plotter of mathematical functions. The entry point
// chooses how the emulated PC is shown (a window where a graphical display
// is available, else the terminal) and runs the program on it; with
// arguments it draws from the command line, with no screen at all.
#include <cstdio>
#include <memory>

#include "control/command_run.h"
#include "control/main_loop.h"
#include "control/window_module.h"
#include "platform/pc.h"
#include "platform/process_guard.h"
#include "presenters/terminal/presenter.h"

int main(int argc, char** argv) {
  static platform::Pc pc;  // about 0.6 MB: kept off the stack
  platform::GuardProcess(pc);
  if (argc > 1) {
    platform::ResetPc(pc, nullptr);  // no presenter: nothing is shown and no key is read
    control::RunCommand(argc - 1, argv + 1, pc);
  }
  platform::Presenter* presenter = control::OpenWindowModule();
  if (!presenter) presenter = terminal::OpenTerminalPresenter();
  if (!presenter) {
    std::fprintf(stderr,
                 "kurvex: no screen to run on: KURVEX needs a graphical display, or a terminal "
                 "on standard input and output whose type TERM names\n");
    return 1;
  }
  platform::ResetPc(pc, presenter);
  control::RunKurvex(pc);
}
