// The machine for a whole curve: it runs the slot's column program (made
// when the formula was compiled) over a block of rows at a time, each step
// one loop over the block. Values that no row changes (literals, PI, the
// logical constants, INDEX, and what is computed from them alone) are
// worked out once per run and never fill a column; each field the program
// reads is copied from the rows into its column once per block.
#pragma once
#include <cstdint>

#include "state/program_state.h"

namespace evaluator {

constexpr int Lanes = 128;  // rows per block

// The column loops are built twice: Narrow for every x86-64 processor (and
// every other), Wide for those with AVX2. Both give the same bits;
// EvaluateSamples takes the one that the processor runs, and Wide on a
// processor without AVX2 runs Narrow.
enum class LoopBuild : uint8_t { Narrow, Wide };
LoopBuild LoopBuildOfThisProcessor();
// xs: as for EvaluateSamplesAt, or null.
void EvaluateSamplesWith(LoopBuild build, const state::ProgramState& state, int slot, int first, int last,
                         const double* xs, double* out);

}  // namespace evaluator
