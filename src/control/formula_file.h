// The formula file (.FKT): one line per formula, the slot digit, ":" and
// the formula, ended by CR LF. Written beside the plot file when the user
// saves; read from TESTCURV.FKT at start-up.
#pragma once

#include "state/program_state.h"
#include "plotdevice/plot_stream.h"

namespace platform {
struct Pc;
}

namespace control {

// A formula file that cannot be written ends the program.
void WriteFormulaFile(const state::ProgramState& state, const plotdevice::PlotStream& stream, platform::Pc& pc);
void ReadTestFormulas(state::ProgramState& state);

}  // namespace control
