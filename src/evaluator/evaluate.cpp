// The machine for one sample: a forward pass over the slot's code with a
// stack of 20 reals. Any step without a real result ends the pass, and the
// sample gives 0; so does code the compiler never writes (a stack overrun,
// an item cut off by the end of the code, a field outside the row).
#include "compiler/read_item.h"
#include "evaluator/evaluator.h"
#include "evaluator/item_tables.h"

namespace evaluator {

namespace {

using compiler::ItemClass;
using state::SampleRow;

// The value the operand item of class c at position p pushes, or false
// when it has none.
bool OperandValue(const state::ProgramState& state, const SampleRow& row, const uint8_t* code, int p, ItemClass c,
                  double& v) {
  const uint8_t item = code[p];
  if (c == ItemClass::Field) {
    if (compiler::FieldOf(item) >= state::SampleFields) return false;
    v = row.Field[compiler::FieldOf(item)];
  } else if (c == ItemClass::Literal) {
    if (!compiler::IsWhole(code, p, ItemClass::Literal)) return false;
    v = compiler::LiteralAt(code, p);
  } else if (c == ItemClass::Constant) {
    v = compiler::ConstantOf(item);
  } else if (c == ItemClass::Index) {
    if (state.SampleTable[0] == nullptr) return false;
    v = state.SampleTable[0]->Field[0];
  } else {
    return false;
  }
  return true;
}

// Each branch checks the stack for its own class, and the literal and the
// end of a repetition move on past the bytes that follow them: so the
// length and the stack effect are constants to the compiler, and the next
// item can be read before the table has answered for this one.
double Run(const state::ProgramState& state, const uint8_t* code, const SampleRow& row) {
  const int length = code[0];
  double stack[StackSize + 1];
  int h = 0;
  Flag bad = 0;
  for (int p = 1; p <= length; ++p) {
    const uint8_t item = code[p];
    const ItemClass c = compiler::ClassOf(item);
    if (compiler::IsOperand(c)) {
      if (!compiler::HasStackFor(c, h, StackSize)) return 0;
      if (!OperandValue(state, row, code, p, c, stack[h + 1])) return 0;
      ++h;
      if (c == ItemClass::Literal) p += compiler::LengthOf(ItemClass::Literal) - 1;
    } else if (c == ItemClass::Binary) {
      if (!compiler::HasStackFor(ItemClass::Binary, h, StackSize)) return 0;
      const double right = stack[h--];
      stack[h] = BinaryRules[item](stack[h], right, bad);
    } else if (c == ItemClass::Unary) {
      if (!compiler::HasStackFor(ItemClass::Unary, h, StackSize)) return 0;
      stack[h] = UnaryRules[item](stack[h], bad);
    } else if (c == ItemClass::KeepLeft) {
      if (!compiler::HasStackFor(ItemClass::KeepLeft, h, StackSize)) return 0;
      --h;
    } else if (c == ItemClass::RepEnd) {  // the value stays
      if (!compiler::HasStackFor(ItemClass::RepEnd, h, StackSize)) return 0;
      if (!compiler::IsWhole(code, p, ItemClass::RepEnd)) return 0;
      p += compiler::LengthOf(ItemClass::RepEnd) - 1;
    }  // Skip: nothing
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
