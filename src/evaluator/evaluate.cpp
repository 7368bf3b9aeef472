// The machine for one sample: a forward pass over the slot's code with a
// stack of 20 reals. Any step without a real result ends the pass, and the
// sample gives 0; so does code the compiler never writes (a stack overrun,
// an item cut off by the end of the code, a field outside the row).
#include "evaluator/evaluator.h"
#include "evaluator/item_tables.h"

namespace evaluator {

namespace {

using state::SampleRow;

// Field items within the row; the bytes 0x10..0x7E name no value.
constexpr int FieldItemsInRow = state::SampleFields;

// The value of operand item `item` at position p, or false when it has none.
bool OperandValue(const state::ProgramState& state, const SampleRow& row, const uint8_t* code, int& p,
                  double& v) {
  const uint8_t item = code[p];
  if (item < FieldItemsInRow) {
    v = row.Field[item];
  } else if (item == compiler::ItemIndex) {
    if (state.SampleTable[0] == nullptr) return false;
    v = state.SampleTable[0]->Field[0];
  } else if (item == compiler::ItemLiteral) {
    if (p + LiteralBytes > code[0]) return false;
    v = compiler::DecodeReal48(code + p + 1);
    p += LiteralBytes;
  } else if (item > compiler::ItemLiteral) {
    v = ConstantOperand(item);
  } else {
    return false;
  }
  return true;
}

double Run(const state::ProgramState& state, const uint8_t* code, const SampleRow& row) {
  const int length = code[0];
  double stack[StackSize + 1];
  int h = 0;
  Flag bad = 0;
  for (int p = 1; p <= length; ++p) {
    const uint8_t item = code[p];
    if (compiler::IsOperandItem(item)) {
      if (h == StackSize || !OperandValue(state, row, code, p, stack[h + 1])) return 0;
      ++h;
    } else if (compiler::IsTwoOperandItem(item)) {
      if (h < 2) return 0;
      const double right = stack[h--];
      stack[h] = BinaryRules[item](stack[h], right, bad);
    } else if (compiler::IsOneOperandItem(item)) {
      if (h < 1) return 0;
      stack[h] = UnaryRules[item](stack[h], bad);
      if (item == compiler::ItemRep && p++ == length) return 0;
    }
    if (bad) return 0;
  }
  if (h == 0) return 0;
  const double r = Settle(stack[h], bad);
  return bad ? 0 : r;
}

}  // namespace

double Evaluate(const state::ProgramState& state, int slot) {
  if (slot < 1 || slot > state::SlotCount) return 0;
  if (state.CurrentRow < 0 || state.CurrentRow >= state::SampleRows) return 0;
  const SampleRow* row = state.SampleTable[state.CurrentRow];
  if (row == nullptr) return 0;
  return Run(state, state.Slots[slot].Code, *row);
}

}  // namespace evaluator
