// Reading a slot's code into column steps. The stack height at every item
// is fixed by the code alone, so the reading follows the stack: each
// position holds a value known before any row is read, or the column that
// will hold it. A result goes to a free column, and the columns of its
// operands are given back afterwards, so no step writes what it reads.
#include "compiler/read_item.h"
#include "evaluator/column_machine.h"

namespace evaluator {

namespace {

using compiler::ItemClass;

struct Entry {
  bool IsConstant;
  double Value;
  int Column;
};

struct Reader {
  const state::ProgramState& State;
  ColumnProgram& Program;
  Entry Stack[StackSize + 1];
  int Height;
  int Free[ValueColumns];  // the free value columns, as a stack
  int FreeCount;
  bool FieldRead[state::SampleFields];

  void Add(const Step& s) { Program.Steps[Program.StepCount++] = s; }
  int TakeColumn() { return Free[--FreeCount]; }
  void GiveBack(const Entry& e) {
    if (!e.IsConstant && e.Column < ValueColumns) Free[FreeCount++] = e.Column;
  }
};

Entry Constant(double v) { return {true, v, 0}; }
Entry InColumn(int c) { return {false, 0, c}; }

// Pushes the value of an operand item; false when it names none.
bool ReadOperand(Reader& r, const compiler::CodeItem& item) {
  Entry& e = r.Stack[++r.Height];
  switch (item.Class) {
    case ItemClass::Field:
      if (item.Field >= state::SampleFields) return false;
      e = InColumn(FieldColumn0 + item.Field);
      r.FieldRead[item.Field] = true;
      return true;
    case ItemClass::Index:
      if (r.State.SampleTable[0] == nullptr) return false;
      e = Constant(r.State.SampleTable[0]->Field[0]);
      return true;
    case ItemClass::Literal:
    case ItemClass::Constant: e = Constant(item.Value); return true;
    default: return false;
  }
}

// A whole exponent that the power loop can run as a fixed count.
bool IsCountExponent(double b) { return IsExponentIntegral(b) && b >= -32768.0 && b <= 32767.0; }

bool ReadBinary(Reader& r, uint8_t item) {
  const Entry right = r.Stack[r.Height--];
  const Entry left = r.Stack[r.Height];
  Entry& result = r.Stack[r.Height];
  if (left.IsConstant && right.IsConstant) {
    Flag bad = 0;
    result = Constant(BinaryRules[item](left.Value, right.Value, bad));
    return bad == 0;
  }
  const int target = r.TakeColumn();
  if (right.IsConstant && item == compiler::ItemPower && IsCountExponent(right.Value))
    r.Add({StepKind::PowerByCount, item, uint8_t(target), uint8_t(left.Column), 0, int16_t(right.Value), 0});
  else if (right.IsConstant)
    r.Add({StepKind::BinaryConstRight, item, uint8_t(target), uint8_t(left.Column), 0, 0, right.Value});
  else if (left.IsConstant)
    r.Add({StepKind::BinaryConstLeft, item, uint8_t(target), 0, uint8_t(right.Column), 0, left.Value});
  else
    r.Add({StepKind::Binary, item, uint8_t(target), uint8_t(left.Column), uint8_t(right.Column), 0, 0});
  r.GiveBack(left);
  r.GiveBack(right);
  result = InColumn(target);
  return true;
}

bool ReadUnary(Reader& r, uint8_t item) {
  Entry& e = r.Stack[r.Height];
  if (e.IsConstant) {
    Flag bad = 0;
    e.Value = UnaryRules[item](e.Value, bad);
    return bad == 0;
  }
  if (UnaryIsIdentityRules[item]) return true;
  const int target = r.TakeColumn();
  r.Add({StepKind::Unary, item, uint8_t(target), uint8_t(e.Column), 0, 0, 0});
  r.GiveBack(e);
  e = InColumn(target);
  return true;
}

// The stack height the item needs is checked before.
bool ReadOneItem(Reader& r, const compiler::CodeItem& item) {
  switch (item.Class) {
    case ItemClass::Field:
    case ItemClass::Index:
    case ItemClass::Literal:
    case ItemClass::Constant:
    case ItemClass::NoValue: return ReadOperand(r, item);
    case ItemClass::Unary: return ReadUnary(r, item.Byte);
    case ItemClass::Binary: return ReadBinary(r, item.Byte);
    case ItemClass::KeepLeft: r.GiveBack(r.Stack[r.Height--]); return true;
    case ItemClass::RepEnd:
    case ItemClass::Skip: return true;
  }
  return false;
}

bool ReadItems(Reader& r, const uint8_t* code) {
  const int length = code[0];
  for (int p = 1; p <= length;) {
    const compiler::CodeItem item = compiler::ReadItem(code, p);
    if (!compiler::Fits(item, r.Height, StackSize) || !ReadOneItem(r, item)) return false;
    p += item.Length;
  }
  return r.Height > 0;
}

}  // namespace

void ReadProgram(const state::ProgramState& state, const uint8_t* code, ColumnProgram& program) {
  ColumnProgram& p = program;
  Reader r{state, p, {}, 0, {}, 0, {}};
  for (int c = ValueColumns - 1; c >= 0; --c) r.Free[r.FreeCount++] = c;
  p.StepCount = 0;
  p.NoResult = !ReadItems(r, code);
  if (p.NoResult) return;
  p.FieldCount = 0;
  for (int f = 0; f < state::SampleFields; ++f)
    if (r.FieldRead[f]) p.Fields[p.FieldCount++] = static_cast<uint8_t>(f);

  const Entry& top = r.Stack[r.Height];
  Flag bad = 0;
  p.ResultIsConstant = top.IsConstant;
  p.ResultConstant = top.IsConstant ? Settle(top.Value, bad) : 0;
  p.ResultColumn = top.Column;
  p.ResultSettled = top.Column < ValueColumns;
  p.NoResult = bad != 0;
}

}  // namespace evaluator
