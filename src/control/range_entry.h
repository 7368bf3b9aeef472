// The X range of the formula just compiled: the lower and the upper end,
// each edited in a field of width 10 until the pair is ordered.
#pragma once
#include <string>

#include "control/program_state.h"

namespace platform {
struct Pc;
}

namespace control {

void RangeEntry(ProgramState& state, platform::Pc& pc);

// Reads a range end as the user typed it: optional leading blanks, an
// optional sign, digits, optionally "." and digits, optionally "E" or "e"
// and a signed whole number, nothing after. False (value unchanged) for any
// other text and for a magnitude beyond the program's largest real.
bool ReadRangeNumber(const std::string& text, double& value);

}  // namespace control
