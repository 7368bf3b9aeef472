// The evaluation machine: runs the compiled code of one slot for the sample
// row CurrentRow and returns its value. A sample without a real result
// (division by 0, a logarithm of y <= 0, an overflow, ...) gives exactly 0.
#pragma once

#include "control/program_state.h"

namespace evaluator {

double Evaluate(const control::ProgramState& state, int slot);

}  // namespace evaluator
