// The X range of the formula just compiled. Each end is edited in a field
// of width 10 until the field ends with Enter on a valid number; the pair is
// asked again until the lower end lies below the upper end.
#include "control/range_entry.h"

#include <charconv>
#include <cmath>

#include "compiler/real48.h"
#include "console/field_editor.h"
#include "numtext/number_text.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"

namespace control {

namespace {

const std::string LowerLabel = "Min";
const std::string UpperLabel = "Max";
const std::string LabelEnd = ". X:";

constexpr int LabelColumn = 2;
constexpr int FieldColumn = 10;
constexpr int16_t FieldWidth = 10;

// Edits one end until it is left with Enter on a valid number. A text that
// is not a number leaves the end at 0 meanwhile.
void AskEnd(platform::Pc& pc, const std::string& label, int row, double& end) {
  platform::GotoXY(pc, LabelColumn, row);
  platform::WriteText(pc, label + LabelEnd);
  std::string field = numtext::RealToText(end);
  bool accepted = false;
  while (!accepted) {
    platform::GotoXY(pc, FieldColumn, row);
    const uint8_t ended = console::FieldEdit(pc, field, FieldWidth);
    const bool valid = ReadRangeNumber(field, end);
    if (!valid) end = 0;
    accepted = ended == platform::CharEnter && valid;
  }
}

}  // namespace

bool ReadRangeNumber(const std::string& text, double& value) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const size_t start = i;
  auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (text[i] == '+' || text[i] == '-') ++i;
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  if (i != text.size()) return false;
  // from_chars reads the checked text the same way whatever the locale; it
  // takes no "+" sign.
  const char* first = text.data() + start + (text[start] == '+' ? 1 : 0);
  double v = 0;
  const std::from_chars_result got = std::from_chars(first, text.data() + text.size(), v);
  if (got.ec == std::errc::result_out_of_range) {
    // Too small for a double (a negative exponent) reads as 0; too large
    // is no number of this program.
    if (text.find("E-") == std::string::npos && text.find("e-") == std::string::npos) return false;
    v = 0;
  } else if (got.ec != std::errc()) {
    return false;
  }
  if (std::fabs(v) > compiler::Real48Max) return false;
  // Below the smallest real the value is 0, and a typed -0 is 0 as well.
  value = std::fabs(v) < std::ldexp(1.0, -128) ? 0.0 : v;
  return true;
}

void RangeEntry(ProgramState& state, platform::Pc& pc) {
  const int s = state.NameCount;
  CurveSlot& slot = state.Slots[s];
  if (slot.XMin == slot.XMax && s > 1) {
    slot.XMin = state.Slots[s - 1].XMin;
    slot.XMax = state.Slots[s - 1].XMax;
  }
  const int r = (state.FormulaCount % 3) * 7 + 3;
  do {
    AskEnd(pc, LowerLabel, r + 1, slot.XMin);
    AskEnd(pc, UpperLabel, r + 2, slot.XMax);
  } while (!(slot.XMin < slot.XMax));
}

}  // namespace control
