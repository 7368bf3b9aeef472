// Stand-in until the range entry exists: keeps the slot's range, taking the
// previous slot's when the slot has none.
#include "control/range_entry.h"

namespace control {

void RangeEntry(ProgramState& state, platform::Pc&) {
  CurveSlot& s = state.Slots[state.NameCount];
  if (s.XMin == s.XMax) {
    s.XMin = state.Slots[state.FormulaCount].XMin;
    s.XMax = state.Slots[state.FormulaCount].XMax;
  }
}

}  // namespace control
