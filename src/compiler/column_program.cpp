// Writing code as column steps. The stack height at every item is fixed by
// the code alone, so the writing follows the stack: each place holds a
// constant (a value no row changes) or the column that will hold the
// value. A result goes to a free column and the columns of its operands
// are given back afterwards, so no step writes what it reads. What is
// computed from constants alone becomes a constant step.
//
// SIN and COS of the same field, both asked for, take one step: the first
// of them computes both, and the other waits in a spare column until the
// code asks for it.
#include "compiler/column_program.h"

#include "compiler/read_item.h"

namespace compiler {

namespace {

using state::ColumnProgram;
using state::StepKind;

struct Entry {
  bool IsConstant;
  uint8_t Place;  // the constant's number, or the column
};

// The other half of a SIN and COS step, waiting for its item.
struct Waiting {
  bool Is;
  uint8_t Item;  // ItemSin or ItemCos
  uint8_t Column;
};

struct Writer {
  ColumnProgram& P;
  Entry Stack[state::StackValues + 1];
  int Height;
  uint8_t Free[state::ValueColumns];  // the free value columns, as a stack
  int FreeCount;
  int Pos;  // of the item being written
  uint16_t FieldsRead;
  // The code positions of the last SIN and the last COS of each field, as
  // the first pass found them (0: none); a pair is made only where the
  // other half comes later.
  int LastSin[state::FieldColumns], LastCos[state::FieldColumns];
  bool Pairing;  // the second pass
  uint16_t PairsMade;
  Waiting Halves[state::FieldColumns];
  int WaitingCount;

  uint8_t TakeColumn() { return Free[--FreeCount]; }
  void GiveBack(const Entry& e) {
    if (!e.IsConstant && e.Place < state::ValueColumns) Free[FreeCount++] = e.Place;
  }
  uint8_t NewConstant(double v) {
    P.Constants[P.ConstantCount] = v;
    return static_cast<uint8_t>(P.ConstantCount++);
  }
  void AddStep(StepKind kind, uint8_t item, uint8_t target, uint8_t a, uint8_t b, uint8_t second = 0) {
    P.Steps[P.StepCount++] = {kind, item, target, a, b, second};
  }
};

constexpr uint16_t Bit(int field) { return static_cast<uint16_t>(1u << field); }

Entry Constant(uint8_t n) { return {true, n}; }
Entry InColumn(uint8_t c) { return {false, c}; }

// Pushes the value of an operand item; false when it names none.
bool WriteOperand(Writer& w, const CodeItem& item) {
  Entry& e = w.Stack[++w.Height];
  switch (item.Class) {
    case ItemClass::Field:
      if (item.Field >= state::FieldColumns) return false;
      e = InColumn(static_cast<uint8_t>(state::FieldColumn0 + item.Field));
      w.FieldsRead |= Bit(item.Field);
      return true;
    case ItemClass::Index:
      if (w.P.IndexConstant < 0) w.P.IndexConstant = w.NewConstant(0);
      e = Constant(static_cast<uint8_t>(w.P.IndexConstant));
      return true;
    case ItemClass::Literal:
    case ItemClass::Constant: e = Constant(w.NewConstant(item.Value)); return true;
    default: return false;
  }
}

void WriteBinary(Writer& w, uint8_t item) {
  const Entry right = w.Stack[w.Height--];
  const Entry left = w.Stack[w.Height];
  Entry& result = w.Stack[w.Height];
  if (left.IsConstant && right.IsConstant) {
    const uint8_t target = w.NewConstant(0);
    w.P.ConstantSteps[w.P.ConstantStepCount++] = {true, item, target, left.Place, right.Place};
    result = Constant(target);
    return;
  }
  const uint8_t target = w.TakeColumn();
  if (right.IsConstant)
    w.AddStep(StepKind::ConstRight, item, target, left.Place, right.Place);
  else if (left.IsConstant)
    w.AddStep(StepKind::ConstLeft, item, target, left.Place, right.Place);
  else
    w.AddStep(StepKind::Binary, item, target, left.Place, right.Place);
  w.GiveBack(left);
  w.GiveBack(right);
  result = InColumn(target);
}

int FieldOfColumn(uint8_t column) { return column - state::FieldColumn0; }

// SIN or COS of a field whose other one is asked for too: the half that
// waits for this item, or a step that computes both. False: a plain step.
bool WritePairHalf(Writer& w, uint8_t item, Entry& e) {
  const int f = FieldOfColumn(e.Place);
  Waiting& half = w.Halves[f];
  if (half.Is && half.Item == item) {
    half.Is = false;
    --w.WaitingCount;
    e = InColumn(half.Column);
    return true;
  }
  const bool sine = item == ItemSin;
  const int otherLast = sine ? w.LastCos[f] : w.LastSin[f];
  if ((w.PairsMade & Bit(f)) != 0 || otherLast < w.Pos || w.WaitingCount == state::SpareColumns) return false;
  const uint8_t target = w.TakeColumn(), other = w.TakeColumn();
  w.AddStep(StepKind::SinCos, ItemSin, sine ? target : other, e.Place, 0, sine ? other : target);
  half = {true, sine ? uint8_t{ItemCos} : uint8_t{ItemSin}, other};
  ++w.WaitingCount;
  w.PairsMade |= Bit(f);
  e = InColumn(target);
  return true;
}

void WriteUnary(Writer& w, uint8_t item) {
  Entry& e = w.Stack[w.Height];
  if (e.IsConstant) {
    const uint8_t target = w.NewConstant(0);
    w.P.ConstantSteps[w.P.ConstantStepCount++] = {false, item, target, e.Place, 0};
    e = Constant(target);
    return;
  }
  if ((item == ItemSin || item == ItemCos) && e.Place >= state::FieldColumn0) {
    if (!w.Pairing)
      (item == ItemSin ? w.LastSin : w.LastCos)[FieldOfColumn(e.Place)] = w.Pos;
    else if (WritePairHalf(w, item, e))
      return;
  }
  const uint8_t target = w.TakeColumn();
  w.AddStep(StepKind::Unary, item, target, e.Place, 0);
  w.GiveBack(e);
  e = InColumn(target);
}

// The stack height the item needs is checked before.
bool WriteItem(Writer& w, const CodeItem& item) {
  switch (item.Class) {
    case ItemClass::Field:
    case ItemClass::Index:
    case ItemClass::Literal:
    case ItemClass::Constant:
    case ItemClass::NoValue: return WriteOperand(w, item);
    case ItemClass::Unary: WriteUnary(w, item.Byte); return true;
    case ItemClass::Binary: WriteBinary(w, item.Byte); return true;
    case ItemClass::KeepLeft: w.GiveBack(w.Stack[w.Height--]); return true;
    case ItemClass::RepEnd:  // the value stays
    case ItemClass::Skip: return true;
  }
  return false;
}

// One pass over the code; false when no sample has a result.
bool WriteSteps(Writer& w, const uint8_t* code) {
  ColumnProgram& p = w.P;
  p.StepCount = 0;
  p.ConstantStepCount = 0;
  p.ConstantCount = 0;
  p.IndexConstant = -1;
  w.Height = 0;
  w.FreeCount = 0;
  for (int c = state::ValueColumns - 1; c >= 0; --c) w.Free[w.FreeCount++] = static_cast<uint8_t>(c);
  w.FieldsRead = w.PairsMade = 0;
  w.WaitingCount = 0;
  for (Waiting& h : w.Halves) h.Is = false;
  const int length = code[0];
  for (w.Pos = 1; w.Pos <= length;) {
    const CodeItem item = ReadItem(code, w.Pos);
    if (!Fits(item, w.Height, state::StackValues) || !WriteItem(w, item)) return false;
    w.Pos += item.Length;
  }
  return w.Height > 0;
}

}  // namespace

void MakeColumnProgram(const uint8_t* code, ColumnProgram& program) {
  Writer w{program};
  program.NoResult = !WriteSteps(w, code);
  if (program.NoResult) return;
  // Once more where a field's SIN and COS are both asked for.
  bool pairs = false;
  for (int f = 0; f < state::FieldColumns; ++f) pairs = pairs || (w.LastSin[f] > 0 && w.LastCos[f] > 0);
  w.Pairing = pairs;
  if (pairs) WriteSteps(w, code);

  program.FieldCount = 0;
  for (int f = 0; f < state::FieldColumns; ++f)
    if ((w.FieldsRead & Bit(f)) != 0) program.Fields[program.FieldCount++] = static_cast<uint8_t>(f);
  const Entry& top = w.Stack[w.Height];
  program.ResultIsConstant = top.IsConstant;
  program.Result = top.Place;
}

}  // namespace compiler
