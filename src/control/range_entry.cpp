// The X range of the formula just compiled. Each end is edited in a field
// of width 10 until the field ends with Enter on a valid number; the pair is
// asked again until the lower end lies below the upper end.
#include "control/range_entry.h"

#include "console/field_editor.h"
#include "control/screen_layout.h"
#include "numtext/number_text.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"

namespace control {

namespace {

const std::string LowerLabel = "Min";
const std::string UpperLabel = "Max";
const std::string LabelEnd = ". X:";

constexpr int FieldColumn = 10;

// Edits one end until it is left with Enter on a valid number. A text that
// is not a number leaves the end at 0 meanwhile.
void AskEnd(platform::Pc& pc, const std::string& label, int row, double& end) {
  platform::GotoXY(pc, LabelColumn, row);
  platform::WriteText(pc, label + LabelEnd);
  std::string field = numtext::RealToText(end);
  bool accepted = false;
  while (!accepted) {
    platform::GotoXY(pc, FieldColumn, row);
    const uint8_t ended = console::FieldEdit(pc, field, RangeFieldWidth);
    const bool valid = numtext::ReadRangeNumber(field, end);
    if (!valid) end = 0;
    accepted = ended == platform::CharEnter && valid;
  }
}

}  // namespace

void RangeEntry(state::ProgramState& state, platform::Pc& pc, int slot) {
  state::CurveSlot& s = state.Slots[slot];
  if (s.XMin == s.XMax && slot > 1) {
    s.XMin = state.Slots[slot - 1].XMin;
    s.XMax = state.Slots[slot - 1].XMax;
  }
  const int r = FormulaRow(slot - 1);
  do {
    AskEnd(pc, LowerLabel, r + 1, s.XMin);
    AskEnd(pc, UpperLabel, r + 2, s.XMax);
  } while (!(s.XMin < s.XMax));
}

}  // namespace control
