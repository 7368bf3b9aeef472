// The emulated PC the program runs on: text screen, keyboard, graphics
// surface, memory, and the presenter that shows it. One record, created
// once by the entry point (or a test) and passed by reference. It starts
// zeroed (static, or value-initialised): its graphics screen and memory
// are then known to be 0 and are not cleared again before their first
// use, so a drawing from the command line touches only the pages it uses.
#pragma once
#include <string>

#include "platform/graph_surface.h"
#include "platform/keyboard.h"
#include "platform/memory_pool.h"
#include "platform/presenter.h"
#include "platform/text_screen.h"

namespace platform {

struct Pc {
  TextScreen Text;
  Keyboard Keys;
  GraphSurface Graph;
  MemoryPool Memory;
  Presenter* Show;  // null on the command line, where nothing is shown and no key is read, and while ending
};

void ResetPc(Pc& pc, Presenter* presenter);

// Ends the program: gives the display back, prints the error report (if
// any) on standard error, and exits with the code. Never returns.
[[noreturn]] void EndProgram(Pc& pc, int exitCode, const std::string& report = "");

}  // namespace platform
