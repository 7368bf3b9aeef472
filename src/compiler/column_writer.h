// Writing code as column steps, one item at a time: the compiler hands
// each item to the writer as it writes it, and a whole code is written by
// handing it its items in order. The stack height at every item is fixed
// by the code alone, so the writing follows the stack: each place holds a
// constant (a value no row changes) or the column that will hold the
// value. A result goes to a free column and the columns of its operands
// are given back afterwards, so no step writes what it reads. What is
// computed from constants alone becomes a constant step.
//
// SIN and COS of the same value, both asked for, take one step: the first
// of them computes both, and the other waits in a spare column until the
// code asks for it. Each place then has a value number, the same for two
// places that hold the same value in every row (SIN(X/2) and COS(X/2)).
// Whether the other one comes later is known only at the code's end. A
// whole code is written once noting where each is asked for, and a second
// time with the pairs, where there are any (after one reading that numbers
// every value). The compile, whose formula text shows whether a SIN or a
// COS can still come, numbers the values as it writes and makes a pair
// wherever the other half may come; where one never came, the program is
// written a second time from the numbers it kept.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "compiler/read_item.h"
#include "compiler/sin_cos_reach.h"
#include "state/column_steps.h"

namespace compiler {

struct ColumnEntry {
  bool IsConstant;
  uint8_t Place;   // the constant's number, or the column
  uint16_t Value;  // its value number: a field's is the field; others only while pairing values
};

// Value numbers: a field is its own, 0..FieldColumns - 1; every other value
// is numbered by what makes it (a literal by its value, a result by its
// item and its operands' numbers), in the order the code makes them. At
// most one value per item of the code.
constexpr int MaxValues = state::FieldColumns + state::ProgramItems;
constexpr int ValueSlots = 512;  // a power of two, over twice MaxValues

// What makes a value: the kind (0 a literal or fixed value, 1 INDEX, 2
// one operand, 3 two), the item and the operands' numbers in one word,
// and a literal's value in the other.
struct ValueKey {
  uint64_t Shape;
  uint64_t Bits;
  bool operator==(const ValueKey&) const = default;
};

constexpr ValueKey KeyOf(uint8_t kind, uint8_t item, uint16_t a, uint16_t b, uint64_t bits) {
  return {uint64_t{kind} | uint64_t{item} << 8 | uint64_t{a} << 16 | uint64_t{b} << 32, bits};
}
constexpr ValueKey NumberKey(double v) { return KeyOf(0, 0, 0, 0, std::bit_cast<uint64_t>(v)); }
constexpr ValueKey IndexKey() { return KeyOf(1, 0, 0, 0, 0); }
constexpr ValueKey UnaryKey(uint8_t item, uint16_t a) { return KeyOf(2, item, a, 0, 0); }
constexpr ValueKey BinaryKey(uint8_t item, uint16_t a, uint16_t b) { return KeyOf(3, item, a, b, 0); }

struct ValueTable {
  ValueKey Keys[state::ProgramItems];
  int16_t Slots[ValueSlots];  // 1 + the index of a key, 0: free
  int Count;
};

inline uint16_t NumberOf(ValueTable& t, const ValueKey& k) {
  const uint64_t mix = (k.Bits ^ (k.Shape << 20) ^ (k.Shape >> 30)) * 0x9E3779B97F4A7C15ull;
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
struct WaitingHalf {
  bool Is, Made;
  uint8_t Item;  // ItemSin or ItemCos
  uint8_t Column;
};

// The first writing notes SIN and COS; the second makes the pairs of
// fields only, or of any values. The compile's writing numbers values as
// it goes and pairs where the other half may come (Ahead).
enum class Pairing : uint8_t { None, Fields, Values, Ahead };

struct ColumnWriter {
  state::ColumnProgram* P;
  ColumnEntry Stack[state::StackValues + 1];  // the values, 1..Height
  uint8_t Free[state::ValueColumns];          // the free value columns, as a stack
  int Height;
  int FreeCount;
  int StepCount, ConstantStepCount, ConstantCount;
  int IndexConstant;
  uint16_t FieldsRead;
  int WaitingCount;
  bool Stopped;  // an item that cannot run: no sample has a result
  // The first writing's notes: the fields of which it met a SIN, and a
  // COS; whether it met a SIN and a COS of computed values; and the code
  // positions of the last SIN and the last COS of each field (or, after
  // the numbering and writing ahead, of each value; 0: none), and whether
  // some value has both.
  uint16_t SinFields, CosFields;
  bool SinOfValue, CosOfValue, SomeValueHasBoth;
  int16_t LastSin[MaxValues], LastCos[MaxValues];
  ValueTable Values;
  uint16_t ValueAt[state::ProgramItems];  // the number of the result of the item at each position
  WaitingHalf Halves[MaxValues];          // the second writing's, one for each value
  // Writing ahead: where in the text a SIN and a COS may still come, the
  // text position of the token being read, and the class of the first
  // token of each value on the stack (see sin_cos_reach.h): a
  // two-operand result's is its left operand's.
  SinCosReach Reach;
  int TextAt;
  // The text has a group right after an operand, or a group or formula
  // that ends without its last operand: values then stand on the stack
  // that no operator of the text joins, so that a SIN or COS may take
  // another operand than the one its text shows, and the pairs made ahead
  // are not trusted.
  bool OutOfStep;
  uint8_t Firsts[state::StackValues + 1];
};

// Every value column free, the lowest on top.
constexpr std::array<uint8_t, state::ValueColumns> MakeAllFree() {
  std::array<uint8_t, state::ValueColumns> free{};
  for (int k = 0; k < state::ValueColumns; ++k) free[k] = static_cast<uint8_t>(state::ValueColumns - 1 - k);
  return free;
}
constexpr std::array<uint8_t, state::ValueColumns> AllFree = MakeAllFree();

// The counters of one writing set to its start; the notes and numbers are
// the first writing's.
inline void StartWriting(ColumnWriter& w, state::ColumnProgram& p) {
  w.P = &p;
  std::memcpy(w.Free, AllFree.data(), sizeof w.Free);
  w.Height = 0;
  w.FreeCount = state::ValueColumns;
  w.StepCount = w.ConstantStepCount = w.ConstantCount = 0;
  w.IndexConstant = -1;
  w.FieldsRead = 0;
  w.WaitingCount = 0;
  w.Stopped = false;
}

inline void StartColumnWriter(ColumnWriter& w, state::ColumnProgram& p) {
  StartWriting(w, p);
  w.SinFields = w.CosFields = 0;
  w.SinOfValue = w.CosOfValue = w.SomeValueHasBoth = false;
  w.OutOfStep = false;
}

// Before writing ahead: no value numbered yet, and no field asked for.
inline void StartWritingAhead(ColumnWriter& w) {
  std::memset(w.Values.Slots, 0, sizeof w.Values.Slots);
  w.Values.Count = 0;
  std::memset(w.LastSin, 0, state::FieldColumns * sizeof w.LastSin[0]);
  std::memset(w.LastCos, 0, state::FieldColumns * sizeof w.LastCos[0]);
  std::memset(w.Halves, 0, state::FieldColumns * sizeof w.Halves[0]);
  w.TextAt = 0;
}

namespace column_writing {

constexpr uint16_t Bit(int field) { return static_cast<uint16_t>(1u << field); }

inline uint8_t TakeColumn(ColumnWriter& w) { return w.Free[--w.FreeCount]; }
inline void GiveBack(ColumnWriter& w, const ColumnEntry& e) {
  if (!e.IsConstant && e.Place < state::ValueColumns) w.Free[w.FreeCount++] = e.Place;
}
inline uint8_t NewConstant(ColumnWriter& w, double v) {
  w.P->Constants[w.ConstantCount] = v;
  return static_cast<uint8_t>(w.ConstantCount++);
}
inline void AddStep(ColumnWriter& w, state::StepKind kind, uint8_t item, uint8_t target, uint8_t a, uint8_t b,
                    uint8_t second = 0) {
  w.P->Steps[w.StepCount++] = {kind, item, target, a, b, second};
}
inline void AddConstantStep(ColumnWriter& w, bool binary, uint8_t item, uint8_t target, uint8_t a, uint8_t b) {
  w.P->ConstantSteps[w.ConstantStepCount++] = {binary, item, target, a, b};
}

// The number of the value the item at `pos` makes, which `key` describes:
// writing ahead, numbered now (a value numbered anew is not yet asked
// for); where values are paired, as the numbering found it; else none.
template <Pairing M>
inline uint16_t Number(ColumnWriter& w, int pos, const ValueKey& key) {
  if constexpr (M == Pairing::Ahead) {
    const int before = w.Values.Count;
    const uint16_t n = NumberOf(w.Values, key);
    if (w.Values.Count != before) {
      w.LastSin[n] = w.LastCos[n] = 0;
      w.Halves[n] = {};
    }
    w.ValueAt[pos] = n;
    return n;
  } else if constexpr (M == Pairing::Values) {
    return w.ValueAt[pos];
  } else {
    return 0;
  }
}

inline ColumnEntry Constant(uint8_t n, uint16_t value) { return {true, n, value}; }
inline ColumnEntry InColumn(uint8_t c, uint16_t value) { return {false, c, value}; }
inline bool IsField(const ColumnEntry& e) { return e.Place >= state::FieldColumn0; }
inline void Push(ColumnWriter& w, ColumnEntry e) { w.Stack[++w.Height] = e; }

// SIN or COS of a value (a field, or with Pairing::Values any value): the
// half that waits for this item, or, where the other one comes later
// (`otherComes`), a step that computes both. False: a plain step. `value`
// is the number of this item's result.
inline bool WritePairHalf(ColumnWriter& w, uint8_t item, ColumnEntry& e, uint16_t value, bool otherComes) {
  const int key = e.Value;
  WaitingHalf& half = w.Halves[key];
  if (half.Is && half.Item == item) {
    half.Is = false;
    --w.WaitingCount;
    GiveBack(w, e);
    e = InColumn(half.Column, value);
    return true;
  }
  const bool sine = item == ItemSin;
  if (half.Made || !otherComes || w.WaitingCount == state::SpareColumns) return false;
  const uint8_t target = TakeColumn(w), other = TakeColumn(w);
  AddStep(w, state::StepKind::SinCos, ItemSin, sine ? target : other, e.Place, 0, sine ? other : target);
  half = {true, true, sine ? uint8_t{ItemCos} : uint8_t{ItemSin}, other};
  ++w.WaitingCount;
  GiveBack(w, e);
  e = InColumn(target, value);
  return true;
}

// Whether the other of SIN and COS of the value `key` comes after `pos`:
// as the numbering found it.
inline bool OtherComes(const ColumnWriter& w, int pos, bool sine, int key) {
  return (sine ? w.LastCos[key] : w.LastSin[key]) >= pos;
}

// Writing ahead: whether the text has the other of SIN and COS after the
// token being read, of an operand that may be the value of `e`, the top of
// the stack: the same field alone, or a value of the same first token.
inline bool OtherMayCome(const ColumnWriter& w, bool sine, const ColumnEntry& e) {
  const SinCosReach& r = w.Reach;
  if (IsField(e)) {
    const int16_t* other = sine ? r.CosOfField : r.SinOfField;
    return other[e.Value] > w.TextAt || other[FieldUnsure] > w.TextAt;
  }
  const int16_t* other = sine ? r.CosOf : r.SinOf;
  return other[w.Firsts[w.Height]] > w.TextAt || other[FirstUnsure] > w.TextAt;
}

// The first writing notes a SIN or COS of a column; the second writes it
// as a half of a pair where it can (true). Writing ahead, it notes it for
// a second writing and makes a pair where the text still has the other
// function after the token being read.
template <Pairing M>
inline bool NoteTrig(ColumnWriter& w, int pos, uint8_t item, ColumnEntry& e, uint16_t value) {
  const bool sine = item == ItemSin;
  if constexpr (M == Pairing::None) {
    if (IsField(e)) {
      (sine ? w.LastSin : w.LastCos)[e.Value] = static_cast<int16_t>(pos);
      (sine ? w.SinFields : w.CosFields) |= Bit(e.Value);
    } else {
      (sine ? w.SinOfValue : w.CosOfValue) = true;
    }
    return false;
  } else if constexpr (M == Pairing::Fields) {
    // Only fields pair; the other half of a field is read only where it was.
    const uint16_t other = sine ? w.CosFields : w.SinFields;
    return IsField(e) && (other & Bit(e.Value)) != 0 &&
           WritePairHalf(w, item, e, value, OtherComes(w, pos, sine, e.Value));
  } else if constexpr (M == Pairing::Values) {
    return WritePairHalf(w, item, e, value, OtherComes(w, pos, sine, e.Value));
  } else {
    (sine ? w.LastSin : w.LastCos)[e.Value] = static_cast<int16_t>(pos);
    return WritePairHalf(w, item, e, value, OtherMayCome(w, sine, e));
  }
}

}  // namespace column_writing

// The items, by class, at code position `pos`. An item that cannot run
// stops the writing: no sample has a result. As in the one-sample
// machine, each checks the stack for its own class; the compiler, whose
// items always have their operands and their room, hands them over
// unchecked.
enum class Check : uint8_t { Stack, None };

template <Pairing M, Check K = Check::Stack>
[[gnu::always_inline]] inline void WriteBinaryItem(ColumnWriter& w, int pos, uint8_t item) {
  using namespace column_writing;
  if (K == Check::Stack && (w.Stopped || !HasStackFor(ItemClass::Binary, w.Height, state::StackValues))) {
    w.Stopped = true;
    return;
  }
  const ColumnEntry right = w.Stack[w.Height--];
  const ColumnEntry left = w.Stack[w.Height];
  ColumnEntry& result = w.Stack[w.Height];
  const uint16_t value = Number<M>(w, pos, BinaryKey(item, left.Value, right.Value));
  if (left.IsConstant && right.IsConstant) {
    const uint8_t target = NewConstant(w, 0);
    AddConstantStep(w, true, item, target, left.Place, right.Place);
    result = Constant(target, value);
    return;
  }
  const uint8_t target = TakeColumn(w);
  if (right.IsConstant)
    AddStep(w, state::StepKind::ConstRight, item, target, left.Place, right.Place);
  else if (left.IsConstant)
    AddStep(w, state::StepKind::ConstLeft, item, target, left.Place, right.Place);
  else
    AddStep(w, state::StepKind::Binary, item, target, left.Place, right.Place);
  GiveBack(w, left);
  GiveBack(w, right);
  result = InColumn(target, value);
}

// The one-operand item's result in place of its operand; writing ahead,
// the result's first token is the operator.
template <Pairing M>
[[gnu::always_inline]] inline void WriteUnaryResult(ColumnWriter& w, int pos, uint8_t item) {
  using namespace column_writing;
  ColumnEntry& e = w.Stack[w.Height];
  const uint16_t value = Number<M>(w, pos, UnaryKey(item, e.Value));
  if (e.IsConstant) {
    const uint8_t target = NewConstant(w, 0);
    AddConstantStep(w, false, item, target, e.Place, 0);
    e = Constant(target, value);
    return;
  }
  if ((item == ItemSin || item == ItemCos) && NoteTrig<M>(w, pos, item, e, value)) return;
  const uint8_t target = TakeColumn(w);
  AddStep(w, state::StepKind::Unary, item, target, e.Place, 0);
  GiveBack(w, e);
  e = InColumn(target, value);
}

template <Pairing M, Check K = Check::Stack>
[[gnu::always_inline]] inline void WriteUnaryItem(ColumnWriter& w, int pos, uint8_t item) {
  if (K == Check::Stack && (w.Stopped || !HasStackFor(ItemClass::Unary, w.Height, state::StackValues))) {
    w.Stopped = true;
    return;
  }
  WriteUnaryResult<M>(w, pos, item);
  if constexpr (M == Pairing::Ahead) w.Firsts[w.Height] = FirstOfPrefixItem(item);
}

// A field of the row, one that has a column.
template <Pairing M>
[[gnu::always_inline]] inline void PushField(ColumnWriter& w, uint8_t field) {
  using namespace column_writing;
  Push(w, InColumn(static_cast<uint8_t>(state::FieldColumn0 + field), field));
  if constexpr (M == Pairing::Ahead) w.Firsts[w.Height] = field;
  w.FieldsRead |= Bit(field);
}

// A literal or fixed value `v`, made by the item at `pos`.
template <Pairing M>
[[gnu::always_inline]] inline void PushNumber(ColumnWriter& w, int pos, double v) {
  using namespace column_writing;
  const uint16_t value = Number<M>(w, pos, NumberKey(v));
  Push(w, Constant(NewConstant(w, v), value));
  if constexpr (M == Pairing::Ahead) w.Firsts[w.Height] = FirstNumber;
}

// An operand item of class c: a field, INDEX, a literal (its bytes in
// `code` after `pos`) or a fixed value.
template <Pairing M, Check K = Check::Stack>
[[gnu::always_inline]] inline void WriteOperandItem(ColumnWriter& w, const uint8_t* code, int pos, ItemClass c) {
  using namespace column_writing;
  if (K == Check::Stack && (w.Stopped || !HasStackFor(c, w.Height, state::StackValues))) {
    w.Stopped = true;
    return;
  }
  const uint8_t b = code[pos];
  switch (c) {
    case ItemClass::Field: {
      const uint8_t field = FieldOf(b);
      if (field >= state::FieldColumns) break;
      PushField<M>(w, field);
      return;
    }
    case ItemClass::Index:
      if (w.IndexConstant < 0) w.IndexConstant = NewConstant(w, 0);
      Push(w, Constant(static_cast<uint8_t>(w.IndexConstant), Number<M>(w, pos, IndexKey())));
      if constexpr (M == Pairing::Ahead) w.Firsts[w.Height] = FirstIndex;
      return;
    case ItemClass::Literal:
    case ItemClass::Constant:
      PushNumber<M>(w, pos, c == ItemClass::Literal ? LiteralAt(code, pos) : ConstantOf(b));
      return;
    default: break;
  }
  w.Stopped = true;
}

// The two operands of KEEP-LEFT items (never written by the compiler).
inline void WriteKeepLeftItem(ColumnWriter& w) {
  if (w.Stopped || !HasStackFor(ItemClass::KeepLeft, w.Height, state::StackValues)) {
    w.Stopped = true;
    return;
  }
  column_writing::GiveBack(w, w.Stack[w.Height--]);
}

// The end of a repetition: its value stays.
inline void WriteRepEndItem(ColumnWriter& w) {
  if (!HasStackFor(ItemClass::RepEnd, w.Height, state::StackValues)) w.Stopped = true;
}

// Stores the counters into the program; false when no sample has a
// result. The fields read and the place of the result are set only when
// there is one.
inline bool EndWriting(ColumnWriter& w) {
  state::ColumnProgram& p = *w.P;
  p.StepCount = static_cast<int16_t>(w.StepCount);
  p.ConstantStepCount = static_cast<int16_t>(w.ConstantStepCount);
  p.ConstantCount = static_cast<int16_t>(w.ConstantCount);
  p.IndexConstant = static_cast<int16_t>(w.IndexConstant);
  if (w.Stopped || w.Height == 0) return false;
  p.FieldCount = 0;
  for (unsigned fields = w.FieldsRead; fields != 0; fields &= fields - 1)
    p.Fields[p.FieldCount++] = static_cast<uint8_t>(std::countr_zero(fields));
  const ColumnEntry& top = w.Stack[w.Height];
  p.ResultIsConstant = top.IsConstant;
  p.Result = top.Place;
  return true;
}

// After the first writing of the whole code (byte 0 its length): the
// program, written once more with the pairs where there are any.
void FinishColumnProgram(ColumnWriter& w, const uint8_t* code);

// After writing the whole code ahead: the program, written once more from
// the numbers where a half waits for another that never came.
void FinishProgramWrittenAhead(ColumnWriter& w, const uint8_t* code);

}  // namespace compiler
