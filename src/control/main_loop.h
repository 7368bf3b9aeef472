// The program's spine: start-up in its fixed order, then one entry cycle
// after another (formulas, ranges, save prompt, drawing) until the user
// ends the program.
#pragma once

#include "state/program_state.h"

namespace platform {
struct Pc;
}

namespace control {

// Runs KURVEX on the emulated PC; ends the process through EndProgram.
[[noreturn]] void RunKurvex(platform::Pc& pc);

void ReserveSamples(state::ProgramState& state, platform::Pc& pc);
void ReleaseSamples(state::ProgramState& state, platform::Pc& pc);

}  // namespace control
