// Stand-in until the evaluation machine exists: the value of field 1 (X).
#include "evaluator/evaluator.h"

namespace evaluator {

double Evaluate(const control::ProgramState& state, int) {
  return state.SampleTable[state.CurrentRow]->Field[1];
}

}  // namespace evaluator
