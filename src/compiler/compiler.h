// The formula compiler: turns the formula text of one curve slot into the
// postfix code of the slot, and that code into the slot's column program,
// or reports the first error through the compile report (ErrorFlag,
// ErrorMessage, ErrorPos) of the program state.
#pragma once

#include "state/program_state.h"

namespace compiler {

// slot 1..9; the slot's FormulaText is not empty.
void CompileFormula(state::ProgramState& state, int slot);

}  // namespace compiler
