// Reading a slot's code into column steps. The stack height at every item
// is fixed by the code alone, so each stack position becomes one column;
// a position holds either a column or a value known before any row is read.
#include "evaluator/column_machine.h"

namespace evaluator {

namespace {

struct Entry {
  bool IsConstant;
  double Value;
};

struct Reader {
  const control::ProgramState& State;
  ColumnProgram& Program;
  Entry Stack[StackSize + 1];
  int Height;

  void Add(StepKind kind, uint8_t item, int target, double constant = 0, int count = 0) {
    Program.Steps[Program.StepCount++] = {kind, item, static_cast<uint8_t>(target), static_cast<int16_t>(count),
                                          constant};
  }
};

// Pushes the operand at position p (moving p past a literal's bytes);
// false when it names no value.
bool ReadOperand(Reader& r, const uint8_t* code, int& p) {
  const uint8_t item = code[p];
  if (r.Height == StackSize) return false;
  Entry& e = r.Stack[++r.Height];
  if (item < control::SampleFields) {
    e = {false, 0};
    r.Add(StepKind::Gather, item, r.Height);
  } else if (item == compiler::ItemIndex) {
    if (r.State.SampleTable[0] == nullptr) return false;
    e = {true, r.State.SampleTable[0]->Field[0]};
  } else if (item == compiler::ItemLiteral) {
    if (p + LiteralBytes > code[0]) return false;
    e = {true, LiteralValue(code + p + 1)};
    p += LiteralBytes;
  } else if (item > compiler::ItemLiteral) {
    e = {true, ConstantOperand(item)};
  } else {
    return false;
  }
  return true;
}

// A whole exponent that the power loop can run as a fixed count.
bool IsCountExponent(double b) { return IsExponentIntegral(b) && b >= -32768.0 && b <= 32767.0; }

bool ReadBinary(Reader& r, uint8_t item) {
  if (r.Height < 2) return false;
  const Entry right = r.Stack[r.Height--];
  Entry& left = r.Stack[r.Height];
  Flag bad = 0;
  if (left.IsConstant && right.IsConstant) {
    left.Value = BinaryRules[item](left.Value, right.Value, bad);
  } else if (right.IsConstant) {
    if (item == compiler::ItemPower && IsCountExponent(right.Value))
      r.Add(StepKind::PowerByCount, item, r.Height, 0, static_cast<int>(right.Value));
    else
      r.Add(StepKind::BinaryConstRight, item, r.Height, right.Value);
  } else if (left.IsConstant) {
    r.Add(StepKind::BinaryConstLeft, item, r.Height, left.Value);
    left = {false, 0};
  } else {
    r.Add(StepKind::Binary, item, r.Height);
  }
  return !bad;
}

bool ReadUnary(Reader& r, uint8_t item) {
  if (r.Height < 1) return false;
  Entry& e = r.Stack[r.Height];
  Flag bad = 0;
  if (e.IsConstant)
    e.Value = UnaryRules[item](e.Value, bad);
  else
    r.Add(StepKind::Unary, item, r.Height);
  return !bad;
}

bool ReadItems(Reader& r, const uint8_t* code) {
  const int length = code[0];
  for (int p = 1; p <= length; ++p) {
    const uint8_t item = code[p];
    bool ok = true;
    if (compiler::IsOperandItem(item)) {
      ok = ReadOperand(r, code, p);
    } else if (compiler::IsTwoOperandItem(item)) {
      ok = ReadBinary(r, item);
    } else if (compiler::IsOneOperandItem(item)) {
      ok = ReadUnary(r, item) && !(item == compiler::ItemRep && p++ == length);
    }
    if (!ok) return false;
  }
  return r.Height > 0;
}

}  // namespace

void ReadProgram(const control::ProgramState& state, const uint8_t* code, ColumnProgram& program) {
  program.StepCount = 0;
  Reader r{state, program, {}, 0};
  program.NoResult = !ReadItems(r, code);
  if (program.NoResult) return;
  const Entry& top = r.Stack[r.Height];
  program.Top = r.Height;
  program.TopIsConstant = top.IsConstant;
  Flag bad = 0;
  program.TopConstant = top.IsConstant ? Settle(top.Value, bad) : 0;
  program.NoResult = bad != 0;
}

}  // namespace evaluator
