// The slot's code written once more as a column program (the steps over
// columns of samples that the column machine runs), when it is compiled.
#pragma once
#include <cstdint>

#include "state/column_steps.h"

namespace compiler {

// Any code, also code the compiler never writes (byte 0 is its length):
// code whose one-sample run has no result at any sample gives a program
// with NoResult.
void MakeColumnProgram(const uint8_t* code, state::ColumnProgram& program);

}  // namespace compiler
