// A whole code written as column steps: its items handed to the column
// writer in order, and the pairs of SIN and COS made where there are any.
#include "compiler/column_program.h"

#include <cstring>

#include "compiler/column_writer.h"

namespace compiler {

namespace {

// Hands the code's items to the writer, to its end or to the first item
// that cannot run. The literal and the end of a repetition move on past
// the bytes that follow them, so that the length and the stack effect are
// constants to the compiler. The second writing, of a code that the first
// wrote to its end, needs no check.
template <Pairing M, Check K>
void WriteCode(ColumnWriter& w, const uint8_t* code) {
  const int length = code[0];
  for (int pos = 1; pos <= length && !w.Stopped; ++pos) {
    const uint8_t b = code[pos];
    const ItemClass c = ClassOf(b);
    if (IsOperand(c)) {
      if (c == ItemClass::Literal) {
        if (K == Check::Stack && !IsWhole(code, pos, ItemClass::Literal))
          w.Stopped = true;
        else
          WriteOperandItem<M, K>(w, code, pos, c);
        pos += LengthOf(ItemClass::Literal) - 1;
      } else {
        WriteOperandItem<M, K>(w, code, pos, c);
      }
    } else if (c == ItemClass::Binary) {
      WriteBinaryItem<M, K>(w, pos, b);
    } else if (c == ItemClass::Unary) {
      WriteUnaryItem<M, K>(w, pos, b);
    } else if (c == ItemClass::KeepLeft) {
      WriteKeepLeftItem(w);
    } else if (c == ItemClass::RepEnd) {
      if (K == Check::Stack) {
        WriteRepEndItem(w);
        if (!IsWhole(code, pos, ItemClass::RepEnd)) w.Stopped = true;
      }
      pos += LengthOf(ItemClass::RepEnd) - 1;
    }  // Skip: nothing
  }
}

// One reading of the whole code, which the first writing read to its end:
// the number of every item's value, the last SIN and COS of every value
// that is no constant, and whether some value has both. Returns the
// stack height at the end, or 0 where a field has no column.
int NumberValues(ColumnWriter& w, const uint8_t* code) {
  struct Numbered {
    uint16_t Value;
    bool IsConstant;
  } stack[state::StackValues + 1];
  int height = 0;
  std::memset(w.LastSin, 0, sizeof w.LastSin);
  std::memset(w.LastCos, 0, sizeof w.LastCos);
  std::memset(w.Values.Slots, 0, sizeof w.Values.Slots);
  w.Values.Count = 0;
  w.SomeValueHasBoth = false;
  bool fieldsFit = true;
  const int length = code[0];
  for (int pos = 1; pos <= length; ++pos) {
    const uint8_t b = code[pos];
    const ItemClass c = ClassOf(b);
    uint16_t n;
    if (c == ItemClass::Field) {
      fieldsFit = fieldsFit && FieldOf(b) < state::FieldColumns;
      stack[++height] = {FieldOf(b), false};
      continue;
    } else if (c == ItemClass::Index) {
      n = NumberOf(w.Values, IndexKey());
      stack[++height] = {n, true};
    } else if (c == ItemClass::Literal || c == ItemClass::Constant) {
      const double v = c == ItemClass::Literal ? LiteralAt(code, pos) : ConstantOf(b);
      n = NumberOf(w.Values, NumberKey(v));
      stack[++height] = {n, true};
    } else if (c == ItemClass::Binary) {
      const Numbered right = stack[height--];
      Numbered& left = stack[height];
      n = NumberOf(w.Values, BinaryKey(b, left.Value, right.Value));
      left = {n, left.IsConstant && right.IsConstant};
    } else if (c == ItemClass::Unary) {
      Numbered& e = stack[height];
      n = NumberOf(w.Values, UnaryKey(b, e.Value));
      if (!e.IsConstant && (b == ItemSin || b == ItemCos)) {
        const bool sine = b == ItemSin;
        (sine ? w.LastSin : w.LastCos)[e.Value] = static_cast<int16_t>(pos);
        w.SomeValueHasBoth = w.SomeValueHasBoth || (sine ? w.LastCos : w.LastSin)[e.Value] != 0;
      }
      e.Value = n;
    } else {
      if (c == ItemClass::KeepLeft) --height;
      if (c == ItemClass::RepEnd) pos += LengthOf(ItemClass::RepEnd) - 1;
      continue;
    }
    w.ValueAt[pos] = n;
    if (c == ItemClass::Literal) pos += LengthOf(ItemClass::Literal) - 1;
  }
  return fieldsFit ? height : 0;
}

// The program written once more, from the start, with the pairs the
// numbers give.
void WriteAgainWithPairs(ColumnWriter& w, const uint8_t* code) {
  StartWriting(w, *w.P);
  std::memset(w.Halves, 0, (state::FieldColumns + w.Values.Count) * sizeof w.Halves[0]);
  WriteCode<Pairing::Values, Check::None>(w, code);
  EndWriting(w);
}

}  // namespace

void FinishColumnProgram(ColumnWriter& w, const uint8_t* code) {
  state::ColumnProgram& p = *w.P;
  p.NoResult = !EndWriting(w);
  if (p.NoResult) return;
  Pairing pairing = Pairing::None;
  if (w.SinOfValue && w.CosOfValue) {
    // SIN and COS of computed values: pairs wherever a value has both.
    NumberValues(w, code);
    if (w.SomeValueHasBoth) pairing = Pairing::Values;
  } else if ((w.SinFields & w.CosFields) != 0) {
    pairing = Pairing::Fields;
  }
  if (pairing == Pairing::Values) return WriteAgainWithPairs(w, code);
  if (pairing == Pairing::None) return;
  StartWriting(w, p);
  std::memset(w.Halves, 0, state::FieldColumns * sizeof w.Halves[0]);
  WriteCode<Pairing::Fields, Check::None>(w, code);
  EndWriting(w);
}

void FinishProgramWrittenAhead(ColumnWriter& w, const uint8_t* code) {
  state::ColumnProgram& p = *w.P;
  p.NoResult = !EndWriting(w);
  // Every half that waits at the end was made for another that never
  // came: the steps after it would have used its columns.
  if (p.NoResult || (w.WaitingCount == 0 && !w.OutOfStep)) return;
  WriteAgainWithPairs(w, code);
}

void MakeColumnProgram(const uint8_t* code, state::ColumnProgram& program) {
  static_assert(sizeof(ColumnWriter) < 16384, "the writer lives on the stack");
  ColumnWriter w;
  StartColumnWriter(w, program);
  WriteCode<Pairing::None, Check::Stack>(w, code);
  FinishColumnProgram(w, code);
}

}  // namespace compiler
