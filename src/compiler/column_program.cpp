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

#include <array>
#include <bit>
#include <cstring>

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

// What the first pass finds for the second: the fields of which it met a
// SIN, and a COS, and the code positions of the last SIN and the last COS
// of each field. A pair is made only where the other half comes later.
struct Trig {
  uint16_t SinFields, CosFields;
  int LastSin[state::FieldColumns], LastCos[state::FieldColumns];
};

// One pass. The writer holds its counters and the places of its tables,
// which lie beside it, so that the counters can stay in registers while
// the steps are written: a step is bytes, and a store of bytes may alias
// anything in memory. The counters are stored into the program when the
// pass ends.
struct Writer {
  ColumnProgram& P;
  Trig& Found;
  bool Pairing;    // the second pass
  Entry* Stack;    // the values, 1..Height
  uint8_t* Free;   // the free value columns, as a stack
  Waiting* Halves;  // one for each field
  int Height;
  int FreeCount;
  int Pos;  // of the item being written
  int StepCount, ConstantStepCount, ConstantCount;
  int IndexConstant;
  uint16_t FieldsRead;
  uint16_t PairsMade;
  int WaitingCount;

  uint8_t TakeColumn() { return Free[--FreeCount]; }
  void GiveBack(const Entry& e) {
    if (!e.IsConstant && e.Place < state::ValueColumns) Free[FreeCount++] = e.Place;
  }
  uint8_t NewConstant(double v) {
    P.Constants[ConstantCount] = v;
    return static_cast<uint8_t>(ConstantCount++);
  }
  void AddStep(StepKind kind, uint8_t item, uint8_t target, uint8_t a, uint8_t b, uint8_t second = 0) {
    P.Steps[StepCount++] = {kind, item, target, a, b, second};
  }
  void AddConstantStep(bool binary, uint8_t item, uint8_t target, uint8_t a, uint8_t b) {
    P.ConstantSteps[ConstantStepCount++] = {binary, item, target, a, b};
  }
};

// Every value column free, the lowest on top.
constexpr std::array<uint8_t, state::ValueColumns> MakeAllFree() {
  std::array<uint8_t, state::ValueColumns> free{};
  for (int k = 0; k < state::ValueColumns; ++k) free[k] = static_cast<uint8_t>(state::ValueColumns - 1 - k);
  return free;
}
constexpr std::array<uint8_t, state::ValueColumns> AllFree = MakeAllFree();

constexpr uint16_t Bit(int field) { return static_cast<uint16_t>(1u << field); }

Entry Constant(uint8_t n) { return {true, n}; }
Entry InColumn(uint8_t c) { return {false, c}; }

void Push(Writer& w, Entry e) { w.Stack[++w.Height] = e; }

void WriteBinary(Writer& w, uint8_t item) {
  const Entry right = w.Stack[w.Height--];
  const Entry left = w.Stack[w.Height];
  Entry& result = w.Stack[w.Height];
  if (left.IsConstant && right.IsConstant) {
    const uint8_t target = w.NewConstant(0);
    w.AddConstantStep(true, item, target, left.Place, right.Place);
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
  const int otherLast = sine ? w.Found.LastCos[f] : w.Found.LastSin[f];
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
    w.AddConstantStep(false, item, target, e.Place, 0);
    e = Constant(target);
    return;
  }
  if ((item == ItemSin || item == ItemCos) && e.Place >= state::FieldColumn0) {
    const int f = FieldOfColumn(e.Place);
    if (!w.Pairing) {
      const bool sine = item == ItemSin;
      (sine ? w.Found.LastSin : w.Found.LastCos)[f] = w.Pos;
      (sine ? w.Found.SinFields : w.Found.CosFields) |= Bit(f);
    } else if (WritePairHalf(w, item, e)) {
      return;
    }
  }
  const uint8_t target = w.TakeColumn();
  w.AddStep(StepKind::Unary, item, target, e.Place, 0);
  w.GiveBack(e);
  e = InColumn(target);
}

// Pushes the value of the operand item at w.Pos, of class c; false when it
// names none.
bool WriteOperand(Writer& w, const uint8_t* code, uint8_t b, ItemClass c) {
  switch (c) {
    case ItemClass::Field: {
      const uint8_t field = FieldOf(b);
      if (field >= state::FieldColumns) return false;
      Push(w, InColumn(static_cast<uint8_t>(state::FieldColumn0 + field)));
      w.FieldsRead |= Bit(field);
      return true;
    }
    case ItemClass::Index:
      if (w.IndexConstant < 0) w.IndexConstant = w.NewConstant(0);
      Push(w, Constant(static_cast<uint8_t>(w.IndexConstant)));
      return true;
    case ItemClass::Literal:
      if (!IsWhole(code, w.Pos, ItemClass::Literal)) return false;
      Push(w, Constant(w.NewConstant(LiteralAt(code, w.Pos))));
      return true;
    case ItemClass::Constant: Push(w, Constant(w.NewConstant(ConstantOf(b)))); return true;
    default: return false;
  }
}

// Reads the code to its end, or to the first item that cannot run. As in
// the one-sample machine, each branch checks the stack for its own class,
// and the literal and the end of a repetition move on past the bytes that
// follow them, so that the length and the stack effect are constants to
// the compiler.
bool WriteAll(Writer& w, const uint8_t* code) {
  const int length = code[0];
  for (w.Pos = 1; w.Pos <= length; ++w.Pos) {
    const uint8_t b = code[w.Pos];
    const ItemClass c = ClassOf(b);
    if (IsOperand(c)) {
      if (!HasStackFor(c, w.Height, state::StackValues) || !WriteOperand(w, code, b, c)) return false;
      if (c == ItemClass::Literal) w.Pos += LengthOf(ItemClass::Literal) - 1;
    } else if (c == ItemClass::Binary) {
      if (!HasStackFor(ItemClass::Binary, w.Height, state::StackValues)) return false;
      WriteBinary(w, b);
    } else if (c == ItemClass::Unary) {
      if (!HasStackFor(ItemClass::Unary, w.Height, state::StackValues)) return false;
      WriteUnary(w, b);
    } else if (c == ItemClass::KeepLeft) {
      if (!HasStackFor(ItemClass::KeepLeft, w.Height, state::StackValues)) return false;
      w.GiveBack(w.Stack[w.Height--]);
    } else if (c == ItemClass::RepEnd) {  // the value stays
      if (!HasStackFor(ItemClass::RepEnd, w.Height, state::StackValues)) return false;
      if (!IsWhole(code, w.Pos, ItemClass::RepEnd)) return false;
      w.Pos += LengthOf(ItemClass::RepEnd) - 1;
    }  // Skip: nothing
  }
  return w.Height > 0;
}

// One pass over the code; false when no sample has a result. The fields
// read and the place of the result are set only when there is one.
bool WriteSteps(ColumnProgram& p, const uint8_t* code, Trig& found, bool pairing) {
  Entry stack[state::StackValues + 1];
  uint8_t free[state::ValueColumns];
  Waiting halves[state::FieldColumns];
  std::memcpy(free, AllFree.data(), sizeof free);
  if (pairing)
    for (Waiting& h : halves) h.Is = false;
  Writer w{p, found, pairing, stack, free, halves};
  w.Height = 0;
  w.FreeCount = state::ValueColumns;
  w.StepCount = w.ConstantStepCount = w.ConstantCount = 0;
  w.IndexConstant = -1;
  w.FieldsRead = w.PairsMade = 0;
  w.WaitingCount = 0;
  const bool result = WriteAll(w, code);
  p.StepCount = static_cast<int16_t>(w.StepCount);
  p.ConstantStepCount = static_cast<int16_t>(w.ConstantStepCount);
  p.ConstantCount = static_cast<int16_t>(w.ConstantCount);
  p.IndexConstant = static_cast<int16_t>(w.IndexConstant);
  if (!result) return false;
  p.FieldCount = 0;
  for (unsigned fields = w.FieldsRead; fields != 0; fields &= fields - 1)
    p.Fields[p.FieldCount++] = static_cast<uint8_t>(std::countr_zero(fields));
  const Entry& top = w.Stack[w.Height];
  p.ResultIsConstant = top.IsConstant;
  p.Result = top.Place;
  return true;
}

}  // namespace

void MakeColumnProgram(const uint8_t* code, ColumnProgram& program) {
  Trig found{};
  program.NoResult = !WriteSteps(program, code, found, false);
  // Once more where a field's SIN and COS are both asked for.
  if (!program.NoResult && (found.SinFields & found.CosFields) != 0) WriteSteps(program, code, found, true);
}

}  // namespace compiler
