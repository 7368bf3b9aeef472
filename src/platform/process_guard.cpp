#include "platform/process_guard.h"

#include <cerrno>
#include <csignal>
#include <new>
#include <string>

#include "platform/pc.h"

namespace platform {

namespace {

// Made at start-up: reporting the failure asks for no memory.
const std::string NoMemoryReport = "KURVEX: ikke hukommelse nok";

// The PC that the memory failure ends, set once: operator new's handler
// takes no arguments.
Pc* GuardedPc = nullptr;

// Called by operator new when it cannot get memory; never returns, so no
// std::bad_alloc is ever thrown. Should giving the display back itself run
// out of memory, this runs again and EndProgram, whose presenter is already
// gone, only reports and exits.
void OnNoMemory() { EndProgram(*GuardedPc, ENOMEM, NoMemoryReport); }

}  // namespace

void IgnoreWriteSignals() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

void GuardProcess(Pc& pc) {
  IgnoreWriteSignals();
  GuardedPc = &pc;
  std::set_new_handler(OnNoMemory);
}

}  // namespace platform
