// The X range of the formula just compiled into `slot`, the entry cycle's
// formula number `slot`: the lower and the upper end, each edited in a
// field of width 10 until the pair is ordered.
#pragma once
#include "state/program_state.h"

namespace platform {
struct Pc;
}

namespace control {

void RangeEntry(state::ProgramState& state, platform::Pc& pc, int slot);

}  // namespace control
