// KURVEX: an interactive plotter of mathematical functions. The entry point
// chooses how the emulated PC is shown (a window where a graphical display
// is available, else the terminal) and runs the program on it.
#include <cstdio>
#include <memory>

#include "control/main_loop.h"
#include "platform/pc.h"
#include "platform/process_guard.h"
#include "presenters/terminal/presenter.h"
#include "presenters/window/presenter.h"

int main() {
  static platform::Pc pc;  // about 0.6 MB: kept off the stack
  platform::GuardProcess(pc);
  platform::Presenter* presenter = window::OpenWindowPresenter();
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
