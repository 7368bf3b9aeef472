// Stand-in until the evaluation machine exists: the value of field 1 (X).
#include "evaluator/evaluator.h"

namespace evaluator {

double Evaluate(const control::ProgramState& state, int) {
  return state.SampleTable[state.CurrentRow]->Field[1];
}

void EvaluateSamples(const control::ProgramState& state, int, int first, int last, double* out) {
  for (int row = first; row <= last; ++row) out[row - first] = state.SampleTable[row]->Field[1];
}

}  // namespace evaluator
