// The formula file (.FKT): one line per formula, the slot digit, ":" and
// the formula, ended by CR LF. Written beside the plot file when the user
// saves; read from TESTCURV.FKT at start-up.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "state/program_state.h"

namespace control {

// "¤" stands in a formula for a character that code page 865 cannot hold:
// no token of the formula language accepts it, so the compiler points at it.
constexpr uint8_t MissingCharacter = 0xAF;

// The formula file that lies beside the plot file: in the plot file's
// directory, its own name (the name's last component) up to its first dot,
// followed by ".FKT" (my.project/plots/k.svg gives my.project/plots/k.FKT).
std::string FormulaFileName(const std::string& plotFileName);
// True when the formula file would be the plot file itself (a plot file
// named K.FKT, in any case): a save under that name is refused.
bool FormulaFileIsPlotFile(const std::string& plotFileName);
// Writes the formulas of this cycle to the save's formula file. Returns 0,
// or the system's error number.
int WriteFormulaFile(const state::ProgramState& state, platform::SaveFile& file);
void ReadTestFormulas(state::ProgramState& state);

}  // namespace control
