// The evaluation machine: runs the compiled code of one slot for the sample
// row CurrentRow and returns its value. A sample without a real result
// (division by 0, a logarithm of y <= 0, an overflow, ...) gives exactly 0.
#pragma once

#include "state/program_state.h"

namespace evaluator {

double Evaluate(const state::ProgramState& state, int slot);

// The values of the slot at the rows first..last, as Evaluate would give
// them with CurrentRow set to each row in turn; out[k] is row first + k.
void EvaluateSamples(const state::ProgramState& state, int slot, int first, int last, double* out);
// The same where the caller holds the X of those rows as one column too:
// xs[k] is field 1 of row first + k, and is read from there. The plot pass
// evaluates a whole curve so.
void EvaluateSamplesAt(const state::ProgramState& state, int slot, int first, int last, const double* xs, double* out);

}  // namespace evaluator
