// The expression compiler: one pass over the prepared text with an operator
// stack and a type stack. Operands go to the code as soon as they are read;
// an operator goes when it is reduced, which is also when its operand types
// are checked and its item chosen. Prefix operators are reduced as soon as
// the operand after them is written, so they bind before any two-operand
// operator. Each item goes to the column writer as it is written, so that
// the column program is made in the same pass; where the text has a SIN
// and a COS that may take the same value, the writer numbers the values
// as it goes and pairs them (sin_cos_reach.h).
#include <array>
#include <cstring>

#include "compiler/code_items.h"
#include "compiler/column_program.h"
#include "compiler/column_writer.h"
#include "compiler/compiler.h"
#include "compiler/keyword_table.h"
#include "compiler/messages.h"
#include "compiler/prepare_formula.h"
#include "compiler/real48.h"
#include "compiler/resolve_name.h"
#include "compiler/sin_cos_reach.h"
#include "compiler/tokens.h"

namespace compiler {

namespace {

using state::TypeLetter;

// The operator stack, the type stack and the evaluation machine's value
// stack each hold 20 entries; the code area holds 255 bytes.
constexpr int StackLimit = 20;
constexpr int CodeLimit = 255;

// --- Types -------------------------------------------------------------------
// On the type stack each letter is kept as its place in this row, which
// indexes the table of reductions below.
constexpr TypeLetter Letters[] = {TypeLetter::None, TypeLetter::Integer, TypeLetter::Real, TypeLetter::Logical,
                                  TypeLetter::Text, TypeLetter::Time,    TypeLetter::Date, TypeLetter::Character};
constexpr int TypeCount = sizeof Letters / sizeof Letters[0];
using TypeNumber = uint8_t;

constexpr TypeNumber NumberOf(TypeLetter t) {
  for (int i = 0; i < TypeCount; ++i)
    if (Letters[i] == t) return static_cast<TypeNumber>(i);
  return 0;
}

// What an operand of a letter puts on the type stack, by the letter's
// byte: a character field counts as a text.
constexpr std::array<TypeNumber, 256> MakeOperandTypes() {
  std::array<TypeNumber, 256> t{};
  for (int b = 0; b < 256; ++b) {
    const auto letter = static_cast<TypeLetter>(b);
    t[b] = NumberOf(letter == TypeLetter::Character ? TypeLetter::Text : letter);
  }
  return t;
}
constexpr std::array<TypeNumber, 256> OperandTypes = MakeOperandTypes();
constexpr TypeNumber OperandType(TypeLetter t) { return OperandTypes[static_cast<uint8_t>(t)]; }

constexpr bool IsNumber(TypeLetter t) { return t == TypeLetter::Integer || t == TypeLetter::Real; }

struct Reduction {
  uint8_t Item;
  TypeLetter Type;  // the new top of the type stack
  bool Fits;
};

// The item a reduction writes and the type it leaves, by the word class
// of the operator; t1 is the right (or only) operand's type, t2 the left's.
// Where the types do not fit, the type is still set, so that operators
// reduced after a failed one go on from it.
constexpr Reduction TypeRule(uint8_t c, TypeLetter t1, TypeLetter t2) {
  using T = TypeLetter;
  const bool numbers = IsNumber(t1) && IsNumber(t2);
  const T arithmetic = t1 == T::Integer && t2 == T::Integer ? T::Integer : T::Real;
  if (c < KeywordBase) return {c, t1, true};
  switch (KeywordOf(c).Class) {
    case WordClass::Logical:  // AND .. NXOR: bitwise on numbers, else logical
      if (numbers) return {c, T::Integer, true};
      return {static_cast<uint8_t>(c + LogicalItemOffset), T::Logical, t1 == T::Logical && t2 == T::Logical};
    case WordClass::Relation: return {c, T::Logical, numbers || t1 == t2};
    case WordClass::TextRelation: return {c, T::Logical, t1 == T::Text && t2 == T::Text};
    case WordClass::Additive:
    case WordClass::Power: return {c, arithmetic, numbers};
    case WordClass::Multiplicative:
      if (c == ItemTimes) return {c, arithmetic, numbers};
      if (c == ItemDivide) return {c, T::Real, numbers};
      return {c, T::Integer, numbers};  // DIV MOD MUL
    case WordClass::TimeUnit: return {c, T::Integer, t1 == T::Time};
    case WordClass::DateUnit: return {c, T::Integer, t1 == T::Date};
    case WordClass::Repetition: return {c, t1, t1 == T::Logical};
    case WordClass::Function:
      if (c == ItemAbs) return {c, t1, true};            // any type
      if (c == ItemRound) return {c, t1, IsNumber(t1)};  // keeps the type
      if (c == ItemInt) return {c, T::Integer, IsNumber(t1)};
      return {c, T::Real, IsNumber(t1)};  // LN .. FRAC
    case WordClass::Not:                  // bitwise on a number, logical on a logical value
      if (t1 == T::Logical) return {static_cast<uint8_t>(c + LogicalNotOffset), T::Logical, true};
      return {c, T::Integer, IsNumber(t1)};
    case WordClass::Negation: return {c, t1, IsNumber(t1)};
    default: return {c, t1, true};
  }
}

// The rule above for every operator code and pair of types, worked out
// once: what a reduction looks up. A one-operand operator's left type is
// None. (Four bytes an entry, so that its place is a shift away.)
struct alignas(4) Reduced {
  uint8_t Item;
  TypeNumber Type;
  bool Fits;
};
using ReductionTable = std::array<std::array<std::array<Reduced, TypeCount>, TypeCount>, KeywordRows>;
constexpr ReductionTable MakeReductions() {
  ReductionTable table{};
  for (int row = 0; row < KeywordRows; ++row)
    for (int t1 = 0; t1 < TypeCount; ++t1)
      for (int t2 = 0; t2 < TypeCount; ++t2) {
        const Reduction r = TypeRule(static_cast<uint8_t>(KeywordBase + row), Letters[t1], Letters[t2]);
        table[row][t1][t2] = {r.Item, NumberOf(r.Type), r.Fits};
      }
  return table;
}
constexpr ReductionTable Reductions = MakeReductions();

// --- Compile state -------------------------------------------------------------

struct PendingOperator {
  uint8_t Code;
  uint8_t LoopStart;  // REP: code position of its loop start item
  int16_t Pos;        // first character of the operator's token
};

// The counters are set by Run; the stacks, the prepared text and the code
// are only read where they have been written, so nothing is cleared
// beforehand. The code is built here and copied into the slot at the end.
struct Compile {
  Compile(const state::ProgramState& state, int slot) : State(state), Slot(slot) {}
  const state::ProgramState& State;
  int Slot;                        // the one compiled, whose names are those of the slots before it
  uint8_t Code[state::CodeBytes];  // items from byte 1
  PreparedFormula Prepared;
  // Ops[1..OpHeight]; below them Ops[0], code 0, which no arriving
  // operator reduces and which is no prefix operator, so that the loops
  // that reduce stop there without counting.
  PendingOperator Ops[StackLimit + 1];
  int OpHeight;
  TypeNumber Types[StackLimit];  // one per pending operand
  int TypeHeight;
  // Loop start items whose REP is still waiting: each is a value on the
  // machine's stack that has no type letter.
  int LoopStarts;
  int Length;     // code bytes written
  bool Finished;  // the whole text was read: the code's length is set
  bool AfterOperand;
  int Pos;      // first character of the token being read; at the end, the prepared length
  int ErrorAt;  // where the compile stopped, or ended
  int TextsTaken;
  const char* Message;
  ColumnWriter Columns;  // the items so far as column steps
  bool Ahead;            // the formula has a SIN and a COS: the writer numbers values and pairs them
};

enum class Outcome { Done, TypeFailed, Stopped };

// A failure at the token being read.
bool Fail(Compile& c, const char* message) {
  c.ErrorAt = c.Pos;
  c.Message = message;
  return false;
}

// Also a failure at the token being read: a stack or the code area full.
Outcome StopTooLong(Compile& c) {
  Fail(c, MsgTooLong);
  return Outcome::Stopped;
}

bool HasRoom(const Compile& c, int bytes) { return c.Length + bytes <= CodeLimit; }
void Put(Compile& c, uint8_t byte) { c.Code[++c.Length] = byte; }
bool ValueRoom(const Compile& c) { return c.TypeHeight + c.LoopStarts < StackLimit; }

// The column writer's step for the item just written at c.Length (for an
// operand, at `pos`).
template <Pairing M>
[[gnu::always_inline]] inline void WriteBinary(Compile& c, uint8_t item) {
  WriteBinaryItem<M, Check::None>(c.Columns, c.Length, item);
}
template <Pairing M>
[[gnu::always_inline]] inline void WriteUnary(Compile& c, uint8_t item) {
  if constexpr (M == Pairing::Ahead) c.Columns.TextAt = c.Pos;
  WriteUnaryItem<M, Check::None>(c.Columns, c.Length, item);
}
template <Pairing M>
[[gnu::always_inline]] inline void WriteOperand(Compile& c, int pos, ItemClass cls) {
  WriteOperandItem<M, Check::None>(c.Columns, c.Code, pos, cls);
}

// Pops the top operator and writes its item. A type that does not fit
// leaves the failure at the operator (TypeFailed); Stopped ends the compile
// at once with its own message.
template <Pairing M>
[[gnu::always_inline]] inline Outcome ReduceOnce(Compile& c) {
  const PendingOperator op = c.Ops[c.OpHeight--];
  // A bracket or prefix operator with no operand before it at all, as in
  // "()" or "SIN", or a two-operand operator missing one.
  const int operands = IsTwoOperandCode(op.Code) ? 2 : 1;
  if (c.TypeHeight < operands) {
    c.ErrorAt = op.Pos;
    c.Message = MsgNumberMissing;
    return Outcome::Stopped;
  }
  if (op.Code == ItemBracket) return Outcome::Done;  // a group leaves its value as it is
  c.TypeHeight -= operands - 1;
  TypeNumber& top = c.Types[c.TypeHeight - 1];
  const TypeNumber t1 = operands == 2 ? c.Types[c.TypeHeight] : top;
  const TypeNumber t2 = operands == 2 ? top : NumberOf(TypeLetter::None);
  const Reduced r = Reductions[op.Code - KeywordBase][t1][t2];
  if (op.Code == ItemRep) {
    // The loop start's FALSK is the left operand of the OR.
    if (!HasRoom(c, 3)) return StopTooLong(c);
    Put(c, ItemLogicalOr);
    WriteBinary<M>(c, ItemLogicalOr);
    Put(c, ItemRep);
    Put(c, op.LoopStart);
    WriteRepEndItem(c.Columns);
    --c.LoopStarts;
  } else {
    if (!HasRoom(c, 1)) return StopTooLong(c);
    Put(c, r.Item);
    if (operands == 2)
      WriteBinary<M>(c, r.Item);
    else
      WriteUnary<M>(c, r.Item);
  }
  top = r.Type;
  if (!r.Fits) {
    c.ErrorAt = op.Pos;
    c.Message = MsgTypeMismatch;
    return Outcome::TypeFailed;
  }
  return Outcome::Done;
}

[[gnu::always_inline]] inline bool PushEntry(Compile& c, uint8_t code, uint8_t loopStart = 0) {
  if (c.OpHeight == StackLimit) return Fail(c, MsgTooLong);
  c.Ops[++c.OpHeight] = {code, loopStart, static_cast<int16_t>(c.Pos)};
  return true;
}

// Before an operand of `bytes` bytes is written.
[[gnu::always_inline]] inline bool OperandFits(Compile& c, int bytes) {
  if (c.AfterOperand) return Fail(c, MsgOperatorMissing);
  if (!HasRoom(c, bytes) || !ValueRoom(c)) return Fail(c, MsgTooLong);
  return true;
}

// After an operand is written: its type, and the prefix operators waiting
// for it reduced. A failed reduction does not stop the others; the
// leftmost failure is the one reported.
template <Pairing M>
[[gnu::always_inline]] inline bool OperandWritten(Compile& c, TypeNumber type) {
  c.Types[c.TypeHeight++] = type;
  bool failed = false;
  while (c.Ops[c.OpHeight].Code > LastTwoOperandCode) {
    const Outcome o = ReduceOnce<M>(c);
    if (o == Outcome::Stopped) return false;
    failed = failed || o == Outcome::TypeFailed;
  }
  if (failed) {
    c.Message = MsgTypeMismatch;
    return false;
  }
  c.AfterOperand = true;
  return true;
}

// A one-byte operand item of class `cls`, the loop start included.
template <Pairing M>
[[gnu::always_inline]] inline void PutOperand(Compile& c, uint8_t item, ItemClass cls) {
  Put(c, item);
  WriteOperand<M>(c, c.Length, cls);
}

template <Pairing M>
[[gnu::always_inline]] inline bool EmitItem(Compile& c, uint8_t item, TypeLetter type) {
  if (!OperandFits(c, 1)) return false;
  PutOperand<M>(c, item, ClassOf(item));
  return OperandWritten<M>(c, OperandType(type));
}

// A field named by one letter: its item is its number.
template <Pairing M>
[[gnu::always_inline]] inline bool EmitField(Compile& c, uint8_t field) {
  if (!OperandFits(c, 1)) return false;
  Put(c, field);
  PushField<M>(c.Columns, field);
  return OperandWritten<M>(c, OperandType(c.State.VariableTypes[field]));
}

// The literal item and the 6 bytes of its real.
template <Pairing M>
bool EmitLiteral(Compile& c, const uint8_t real[Real48Bytes], double value, TypeLetter type) {
  if (!OperandFits(c, LengthOf(ItemClass::Literal))) return false;
  c.Code[c.Length + 1] = ItemLiteral;
  std::memcpy(c.Code + c.Length + 2, real, Real48Bytes);
  // The value of the 6 bytes, as the reader of the code decodes them.
  PushNumber<M>(c.Columns, c.Length + 1, value);
  c.Length += LengthOf(ItemClass::Literal);
  return OperandWritten<M>(c, OperandType(type));
}

template <Pairing M>
bool EmitText(Compile& c) {
  if (c.TextsTaken == c.Prepared.TextCount) return Fail(c, MsgIllegalNumber);
  uint8_t real[Real48Bytes];
  if (!EncodeReal48(c.Prepared.TextValues[c.TextsTaken++], real)) return Fail(c, MsgIllegalNumber);
  return EmitLiteral<M>(c, real, DecodeReal48(real), TypeLetter::Text);
}

// A two-operand operator after an operand, the common case: the operators
// that bind at least as tightly are reduced first.
template <Pairing M>
[[gnu::always_inline]] inline bool PushTwoOperandOperator(Compile& c, uint8_t code) {
  const uint8_t threshold = Threshold(code);
  while (c.Ops[c.OpHeight].Code > threshold)
    if (ReduceOnce<M>(c) != Outcome::Done) return false;
  return PushEntry(c, code);
}

// A sign, a prefix operator (REP with its loop start), or an operator
// where none fits.
template <Pairing M>
bool PushOtherOperator(Compile& c, uint8_t code, bool prev) {
  if (!prev && code == ItemMinus) return PushEntry(c, ItemNeg);  // a sign, not a subtraction
  if (!prev && code == ItemPlus) return true;                    // a unary plus writes nothing
  if (code == UnknownRelation) return Fail(c, MsgIllegalRelation);
  if (IsTwoOperandCode(code)) return Fail(c, MsgNumberExpected);
  if (IsPrefixCode(code) && prev) return Fail(c, MsgOperatorExpected);
  // A prefix operator reduces nothing.
  uint8_t loopStart = 0;
  if (code == ItemRep) {
    if (!HasRoom(c, 1) || !ValueRoom(c)) return Fail(c, MsgTooLong);
    PutOperand<M>(c, ItemLoopStart, ItemClass::Constant);
    ++c.LoopStarts;
    loopStart = static_cast<uint8_t>(c.Length);
  }
  return PushEntry(c, code, loopStart);
}

template <Pairing M>
[[gnu::always_inline]] inline bool PushOperator(Compile& c, uint8_t code) {
  const bool prev = c.AfterOperand;
  c.AfterOperand = false;
  if (prev && IsTwoOperandCode(code)) return PushTwoOperandOperator<M>(c, code);
  // A prefix operator where an operand is due reduces nothing; nor does a
  // sign.
  if (!prev && IsPrefixCode(code) && code != ItemRep) return PushEntry(c, code);
  if (!prev && code == ItemMinus) return PushEntry(c, ItemNeg);
  return PushOtherOperator<M>(c, code, prev);
}

template <Pairing M>
[[gnu::always_inline]] inline bool CloseBracket(Compile& c) {
  // A group without its last operand takes one from before it.
  if (!c.AfterOperand) c.Columns.OutOfStep = true;
  for (;;) {
    if (c.OpHeight == 0) return Fail(c, MsgOpenMissing);
    const uint8_t noted = c.Ops[c.OpHeight].Code;
    if (ReduceOnce<M>(c) != Outcome::Done) return false;
    if (noted == ItemBracket) break;
  }
  c.AfterOperand = true;
  return true;
}

// A keyword, one of the three constants, or a name. A word longer than
// the token buffer is cut to it.
template <Pairing M>
[[gnu::always_inline]] inline bool ActOnWord(Compile& c, int first, int last) {
  const uint8_t* word = c.Prepared.Text + first;
  if (first == last) {
    const uint8_t field = LookupOneLetterIn(word[0], c.Slot);
    if (field != NameFailed) return EmitField<M>(c, field);
  }
  const int length = last - first + 1 < WordBuffer ? last - first + 1 : WordBuffer;
  const uint64_t key = PackWordAt(word, static_cast<size_t>(length));
  const uint8_t code = LookupKey(key);
  if (code != NoKeyword) {
    if (code == CodeOf("PI")) return EmitItem<M>(c, ItemPi, TypeLetter::Real);
    if (code == CodeOf("FALSK")) return EmitItem<M>(c, ItemFalsk, TypeLetter::Logical);
    if (code == CodeOf("SAND")) return EmitItem<M>(c, ItemSand, TypeLetter::Logical);
    return PushOperator<M>(c, code);
  }
  // Most names are a whole word, found at once; the others (with an
  // index, unknown, or not yet to be used) are resolved in full.
  uint8_t item = LookupNameIn(key, c.Slot);
  if (item == NameFailed) {
    const char* message = nullptr;
    item = ResolveName(c.State, c.Slot, {reinterpret_cast<const char*>(word), static_cast<size_t>(length)}, message);
    if (item == NameFailed) return Fail(c, message);
  }
  return EmitItem<M>(c, item, item == ItemIndex ? TypeLetter::Integer : c.State.VariableTypes[item & ItemFieldLast]);
}

template <Pairing M>
bool ActOnNumber(Compile& c, bool read, const NumberToken& t) {
  if (!read) return Fail(c, MsgIllegalNumber);
  return EmitLiteral<M>(c, t.Real, t.Value, t.Type);
}

// The token at c.Pos, by its first character; `last` is set to the
// token's last character.
template <Pairing M>
[[gnu::always_inline]] inline bool ActOnToken(Compile& c, int& last) {
  const PreparedFormula& p = c.Prepared;
  const int first = c.Pos;
  const uint8_t ch = p.Text[first];
  last = first;
  NumberToken number;
  switch (KindOf(ch)) {
    case TokenKind::Word: last = WordLast(p, first); return ActOnWord<M>(c, first, last);
    case TokenKind::Operator: return PushOperator<M>(c, CharRules[ch].Operator);
    case TokenKind::OpenBracket:
      // A group right after an operand leaves two values where the text
      // shows one: a prefix operator before them takes the last.
      if (c.AfterOperand) c.Columns.OutOfStep = true;
      c.AfterOperand = false;
      return PushEntry(c, ItemBracket);
    case TokenKind::CloseBracket: return CloseBracket<M>(c);
    case TokenKind::Decimal: {
      const bool read = ReadDecimal(p, first, number);
      last = number.Last;
      return ActOnNumber<M>(c, read, number);
    }
    case TokenKind::Hex: {
      const bool read = ReadHex(p, first, number);
      last = number.Last;
      return ActOnNumber<M>(c, read, number);
    }
    case TokenKind::Relation: last = RelationLast(p, first); return PushOperator<M>(c, RelationCode(p, first, last));
    case TokenKind::Text: return EmitText<M>(c);
    case TokenKind::Question: return EmitItem<M>(c, ItemUndecided, TypeLetter::Logical);
    case TokenKind::Blank: return true;
    case TokenKind::Illegal: break;
  }
  return Fail(c, MsgIllegalNumber);
}

// The end of the text: every waiting operator is reduced; a bracket still
// open points just after the last character.
template <Pairing M>
bool Finish(Compile& c) {
  if (!c.AfterOperand) c.Columns.OutOfStep = true;
  while (c.OpHeight > 0) {
    const uint8_t noted = c.Ops[c.OpHeight].Code;
    if (ReduceOnce<M>(c) != Outcome::Done) return false;
    if (noted == ItemBracket) return Fail(c, MsgCloseMissing);
  }
  return true;
}

// The tokens of the prepared text, one after another, and the end.
template <Pairing M>
bool CompileTokens(Compile& c) {
  // The appended blank is never examined.
  const int end = c.Prepared.Length;
  const uint8_t* text = c.Prepared.Text;
  int pos = 1;
  while (pos < end) {
    if (text[pos] == ' ') {  // a blank token: nothing to do
      ++pos;
      continue;
    }
    c.Pos = pos;
    int last;
    if (!ActOnToken<M>(c, last)) return false;
    pos = last + 1;
  }
  c.Pos = pos;
  return Finish<M>(c);
}

bool Run(Compile& c, std::string_view formula) {
  c.OpHeight = c.TypeHeight = c.LoopStarts = c.Length = c.TextsTaken = 0;
  c.Ops[0] = {0, 0, 0};
  c.AfterOperand = c.Finished = false;
  c.Pos = c.ErrorAt = 0;
  c.Message = nullptr;
  c.Ahead = false;
  if (const char* m = PrepareFormula(formula, c.Prepared, c.ErrorAt)) {
    c.Message = m;
    return false;
  }
  // Only a formula with both can have a SIN and a COS of the same value.
  c.Ahead = FindSinCosReach(c.Prepared, c.Columns.Reach);
  if (c.Ahead) StartWritingAhead(c.Columns);
  if (!(c.Ahead ? CompileTokens<Pairing::Ahead>(c) : CompileTokens<Pairing::None>(c))) return false;
  c.Finished = true;
  if (c.Length == 0) {
    c.Pos = 0;
    return Fail(c, MsgEmptyStatement);
  }
  c.ErrorAt = c.Pos;
  return true;
}

}  // namespace

void CompileFormula(state::ProgramState& state, int slot) {
  state::CurveSlot& s = state.Slots[slot];
  Compile c(state, slot);
  StartColumnWriter(c.Columns, s.Program);
  const bool ok = Run(c, s.FormulaText);
  // The bytes written reach the slot also after a failure; its length
  // only with the code whole (or empty).
  std::memcpy(s.Code + 1, c.Code + 1, static_cast<size_t>(c.Length));
  if (c.Finished) s.Code[0] = static_cast<uint8_t>(c.Length);
  // Whatever the code now holds, also after a failure, the column machine
  // runs the same: after a failure the slot may hold bytes of an earlier
  // code behind the new ones, and the program is written from the slot.
  if (ok && c.Ahead)
    FinishProgramWrittenAhead(c.Columns, s.Code);
  else if (ok)
    FinishColumnProgram(c.Columns, s.Code);
  else
    MakeColumnProgram(s.Code, s.Program);
  state.ErrorFlag = !ok;
  state.ErrorPos = static_cast<int16_t>(c.ErrorAt);
  if (ok)
    state.ErrorMessage.clear();
  else
    state.ErrorMessage = c.Message;
}

}  // namespace compiler
