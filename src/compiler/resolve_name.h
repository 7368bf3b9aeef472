// Name resolution: a word that is no keyword names a field of the current
// sample (W, X, Y, Y2, ... up to the name of the slot's own number: the
// results of the slots before it), or is INDEX. A name may carry
// an index (Y.3), which is accepted only where row 0 of the sample table
// carries it as a label, in field 0 and in the named field; it does not
// change the field the name reads.
#pragma once
#include <cstdint>
#include <string_view>

#include "state/program_state.h"

namespace compiler {

constexpr uint8_t NameFailed = 0xFF;

// The one-byte operand item for the word in a formula of slot 1..9: the
// field number 0..slot, or the INDEX item; NameFailed with `message` set
// when the name is unknown or its index is not a label of row 0.
uint8_t ResolveName(const state::ProgramState& state, int slot, std::string_view word, const char*& message);

}  // namespace compiler
