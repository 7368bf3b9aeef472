// The welcome screen, shown once at start-up: the program's introduction in
// Danish; it loads TESTCURV.FKT and waits for a key.
#pragma once

#include "state/program_state.h"

namespace platform {
struct Pc;
}

namespace control {

void ShowWelcome(state::ProgramState& state, platform::Pc& pc);

}  // namespace control
