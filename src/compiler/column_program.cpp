// Writing code as column steps. The stack height at every item is fixed by
// the code alone, so the writing follows the stack: each place holds a
// constant (a value no row changes) or the column that will hold the
// value. A result goes to a free column and the columns of its operands
// are given back afterwards, so no step writes what it reads. What is
// computed from constants alone becomes a constant step.
//
// SIN and COS of the same value, both asked for, take one step: the first
// of them computes both, and the other waits in a spare column until the
// code asks for it. Where only fields have both, a field is the value;
// otherwise each place gets a value number, the same for two places that
// hold the same value in every row (SIN(X/2) and COS(X/2)).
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
  uint8_t Place;   // the constant's number, or the column
  uint16_t Value;  // its value number: the field for a field, others only while numbering
};

// Value numbers: a field is its own, 0..FieldColumns - 1; every other value
// is numbered by what makes it (a literal by its value, a result by its
// item and its operands' numbers), in the order the code makes them. At
// most one value per item of the code.
constexpr int MaxValues = state::FieldColumns + state::ProgramItems;
constexpr int ValueSlots = 512;  // a power of two, over twice MaxValues

struct ValueKey {
  uint8_t Kind;  // 0 a literal or fixed value, 1 INDEX, 2 one operand, 3 two
  uint8_t Item;
  uint16_t A, B;
  uint64_t Bits;  // a literal's value
  bool operator==(const ValueKey&) const = default;
};

struct ValueTable {
  ValueKey Keys[state::ProgramItems];
  int16_t Slots[ValueSlots];  // 1 + the index of a key, 0: free
  int Count;
};

uint16_t NumberOf(ValueTable& t, const ValueKey& k) {
  const uint64_t mix = (k.Bits ^ (uint64_t{k.Kind} << 58) ^ (uint64_t{k.Item} << 40) ^ (uint64_t{k.A} << 20) ^ k.B) *
                       0x9E3779B97F4A7C15ull;
  for (unsigned i = static_cast<unsigned>(mix >> 55);; i = (i + 1) & (ValueSlots - 1)) {
    if (t.Slots[i] == 0) {
      t.Keys[t.Count] = k;
      t.Slots[i] = static_cast<int16_t>(++t.Count);
      return static_cast<uint16_t>(state::FieldColumns + t.Count - 1);
    }
    if (t.Keys[t.Slots[i] - 1] == k) return static_cast<uint16_t>(state::FieldColumns + t.Slots[i] - 1);
  }
}

// The other half of a SIN and COS step, waiting for its item; Made: the
// pair of this value is made (one for each value).
struct Waiting {
  bool Is, Made;
  uint8_t Item;  // ItemSin or ItemCos
  uint8_t Column;
};

// What the passes before find for the pairing pass: the fields of which
// the first pass met a SIN, and a COS; whether it met a SIN and a COS of
// computed values; and the code positions of the last SIN and the last COS
// of each field (or, after the numbering pass, of each value; 0: none). A
// pair is made only where the other half comes later.
struct Trig {
  uint16_t SinFields, CosFields;
  bool SinOfValue, CosOfValue;
  int16_t LastSin[MaxValues], LastCos[MaxValues];
};

// How a pass treats SIN and COS: the first pass notes them, the numbering
// pass numbers every value and notes them by value, the pairing passes
// make the pairs by field or by value.
enum class Pass : uint8_t { First, Numbering, FieldPairs, ValuePairs };

// One pass. The writer holds its counters and the places of its tables,
// which lie beside it, so that the counters can stay in registers while
// the steps are written: a step is bytes, and a store of bytes may alias
// anything in memory. The counters are stored into the program when the
// pass ends.
struct Writer {
  ColumnProgram& P;
  Trig& Found;
  ValueTable* Values;  // while numbering
  Entry* Stack;        // the values, 1..Height
  uint8_t* Free;       // the free value columns, as a stack
  Waiting* Halves;     // one for each field, or each value number
  int Height;
  int FreeCount;
  int Pos;  // of the item being written
  int StepCount, ConstantStepCount, ConstantCount;
  int IndexConstant;
  uint16_t FieldsRead;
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

// The passes that number every value.
template <Pass K>
constexpr bool Numbers = K == Pass::Numbering || K == Pass::ValuePairs;

// The number of a value made as `k` says, in a pass that numbers values.
template <Pass K>
uint16_t Number(Writer& w, const ValueKey& k) {
  if constexpr (Numbers<K>)
    return NumberOf(*w.Values, k);
  else
    return 0;
}

// Every value column free, the lowest on top.
constexpr std::array<uint8_t, state::ValueColumns> MakeAllFree() {
  std::array<uint8_t, state::ValueColumns> free{};
  for (int k = 0; k < state::ValueColumns; ++k) free[k] = static_cast<uint8_t>(state::ValueColumns - 1 - k);
  return free;
}
constexpr std::array<uint8_t, state::ValueColumns> AllFree = MakeAllFree();

constexpr uint16_t Bit(int field) { return static_cast<uint16_t>(1u << field); }

Entry Constant(uint8_t n, uint16_t value) { return {true, n, value}; }
Entry InColumn(uint8_t c, uint16_t value) { return {false, c, value}; }

void Push(Writer& w, Entry e) { w.Stack[++w.Height] = e; }

template <Pass K>
[[gnu::always_inline]] inline void WriteBinary(Writer& w, uint8_t item) {
  const Entry right = w.Stack[w.Height--];
  const Entry left = w.Stack[w.Height];
  Entry& result = w.Stack[w.Height];
  const uint16_t value = Number<K>(w, {3, item, left.Value, right.Value, 0});
  if (left.IsConstant && right.IsConstant) {
    const uint8_t target = w.NewConstant(0);
    w.AddConstantStep(true, item, target, left.Place, right.Place);
    result = Constant(target, value);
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
  result = InColumn(target, value);
}

bool IsField(const Entry& e) { return e.Place >= state::FieldColumn0; }

// SIN or COS of a value (a field, or in the value pass any value) whose
// other one is asked for later too: the half that waits for this item, or
// a step that computes both. False: a plain step. `value` is the number of
// this item's result.
bool WritePairHalf(Writer& w, uint8_t item, Entry& e, uint16_t value) {
  const int key = e.Value;
  Waiting& half = w.Halves[key];
  if (half.Is && half.Item == item) {
    half.Is = false;
    --w.WaitingCount;
    w.GiveBack(e);
    e = InColumn(half.Column, value);
    return true;
  }
  const bool sine = item == ItemSin;
  const int otherLast = sine ? w.Found.LastCos[key] : w.Found.LastSin[key];
  if (half.Made || otherLast < w.Pos || w.WaitingCount == state::SpareColumns) return false;
  const uint8_t target = w.TakeColumn(), other = w.TakeColumn();
  w.AddStep(StepKind::SinCos, ItemSin, sine ? target : other, e.Place, 0, sine ? other : target);
  half = {true, true, sine ? uint8_t{ItemCos} : uint8_t{ItemSin}, other};
  ++w.WaitingCount;
  w.GiveBack(e);
  e = InColumn(target, value);
  return true;
}

// Notes a SIN or COS of a column for the pairing pass; true where the
// pairing pass wrote it as a half of a pair.
template <Pass K>
bool NoteTrig(Writer& w, uint8_t item, Entry& e, uint16_t value) {
  const bool sine = item == ItemSin;
  if constexpr (K == Pass::First) {
    if (IsField(e)) {
      (sine ? w.Found.LastSin : w.Found.LastCos)[e.Value] = static_cast<int16_t>(w.Pos);
      (sine ? w.Found.SinFields : w.Found.CosFields) |= Bit(e.Value);
    } else {
      (sine ? w.Found.SinOfValue : w.Found.CosOfValue) = true;
    }
    return false;
  } else if constexpr (K == Pass::Numbering) {
    (sine ? w.Found.LastSin : w.Found.LastCos)[e.Value] = static_cast<int16_t>(w.Pos);
    return false;
  } else if constexpr (K == Pass::FieldPairs) {
    // Only fields were noted; the other half of a field is read only where it was.
    const uint16_t other = sine ? w.Found.CosFields : w.Found.SinFields;
    return IsField(e) && (other & Bit(e.Value)) != 0 && WritePairHalf(w, item, e, value);
  } else {
    return WritePairHalf(w, item, e, value);
  }
}

template <Pass K>
[[gnu::always_inline]] inline void WriteUnary(Writer& w, uint8_t item) {
  Entry& e = w.Stack[w.Height];
  const uint16_t value = Number<K>(w, {2, item, e.Value, 0, 0});
  if (e.IsConstant) {
    const uint8_t target = w.NewConstant(0);
    w.AddConstantStep(false, item, target, e.Place, 0);
    e = Constant(target, value);
    return;
  }
  if ((item == ItemSin || item == ItemCos) && NoteTrig<K>(w, item, e, value)) return;
  const uint8_t target = w.TakeColumn();
  w.AddStep(StepKind::Unary, item, target, e.Place, 0);
  w.GiveBack(e);
  e = InColumn(target, value);
}

// Pushes the value of the operand item at w.Pos, of class c; false when it
// names none.
template <Pass K>
[[gnu::always_inline]] inline bool WriteOperand(Writer& w, const uint8_t* code, uint8_t b, ItemClass c) {
  switch (c) {
    case ItemClass::Field: {
      const uint8_t field = FieldOf(b);
      if (field >= state::FieldColumns) return false;
      Push(w, InColumn(static_cast<uint8_t>(state::FieldColumn0 + field), field));
      w.FieldsRead |= Bit(field);
      return true;
    }
    case ItemClass::Index:
      if (w.IndexConstant < 0) w.IndexConstant = w.NewConstant(0);
      Push(w, Constant(static_cast<uint8_t>(w.IndexConstant), Number<K>(w, {1, 0, 0, 0, 0})));
      return true;
    case ItemClass::Literal: {
      if (!IsWhole(code, w.Pos, ItemClass::Literal)) return false;
      const double v = LiteralAt(code, w.Pos);
      Push(w, Constant(w.NewConstant(v), Number<K>(w, {0, 0, 0, 0, std::bit_cast<uint64_t>(v)})));
      return true;
    }
    case ItemClass::Constant: {
      const double v = ConstantOf(b);
      Push(w, Constant(w.NewConstant(v), Number<K>(w, {0, 0, 0, 0, std::bit_cast<uint64_t>(v)})));
      return true;
    }
    default: return false;
  }
}

// Reads the code to its end, or to the first item that cannot run. As in
// the one-sample machine, each branch checks the stack for its own class,
// and the literal and the end of a repetition move on past the bytes that
// follow them, so that the length and the stack effect are constants to
// the compiler.
template <Pass K>
bool WriteAll(Writer& w, const uint8_t* code) {
  const int length = code[0];
  for (w.Pos = 1; w.Pos <= length; ++w.Pos) {
    const uint8_t b = code[w.Pos];
    const ItemClass c = ClassOf(b);
    if (IsOperand(c)) {
      if (!HasStackFor(c, w.Height, state::StackValues) || !WriteOperand<K>(w, code, b, c)) return false;
      if (c == ItemClass::Literal) w.Pos += LengthOf(ItemClass::Literal) - 1;
    } else if (c == ItemClass::Binary) {
      if (!HasStackFor(ItemClass::Binary, w.Height, state::StackValues)) return false;
      WriteBinary<K>(w, b);
    } else if (c == ItemClass::Unary) {
      if (!HasStackFor(ItemClass::Unary, w.Height, state::StackValues)) return false;
      WriteUnary<K>(w, b);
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
template <Pass K>
bool WriteSteps(ColumnProgram& p, const uint8_t* code, Trig& found) {
  Entry stack[state::StackValues + 1];
  uint8_t free[state::ValueColumns];
  Waiting halves[MaxValues];
  ValueTable values;
  std::memcpy(free, AllFree.data(), sizeof free);
  if constexpr (Numbers<K>) {
    std::memset(values.Slots, 0, sizeof values.Slots);
    values.Count = 0;
  }
  if constexpr (K == Pass::FieldPairs || K == Pass::ValuePairs)
    std::memset(halves, 0, (K == Pass::FieldPairs ? state::FieldColumns : MaxValues) * sizeof halves[0]);
  Writer w{p, found, &values, stack, free, halves};
  w.Height = 0;
  w.FreeCount = state::ValueColumns;
  w.StepCount = w.ConstantStepCount = w.ConstantCount = 0;
  w.IndexConstant = -1;
  w.FieldsRead = 0;
  w.WaitingCount = 0;
  const bool result = WriteAll<K>(w, code);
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
  Trig found;
  found.SinFields = found.CosFields = 0;
  found.SinOfValue = found.CosOfValue = false;
  program.NoResult = !WriteSteps<Pass::First>(program, code, found);
  if (program.NoResult) return;
  if (found.SinOfValue && found.CosOfValue) {
    // SIN and COS of computed values: are any of them of the same value?
    std::memset(found.LastSin, 0, sizeof found.LastSin);
    std::memset(found.LastCos, 0, sizeof found.LastCos);
    WriteSteps<Pass::Numbering>(program, code, found);
    WriteSteps<Pass::ValuePairs>(program, code, found);
  } else if ((found.SinFields & found.CosFields) != 0) {
    WriteSteps<Pass::FieldPairs>(program, code, found);
  }
}

}  // namespace compiler
