// The expression compiler: one pass over the prepared text with an operator
// stack and a type stack. Operands go to the code as soon as they are read;
// an operator goes when it is reduced, which is also when its operand types
// are checked and its item chosen. Prefix operators are reduced as soon as
// the operand after them is written, so they bind before any two-operand
// operator.
#include <cstring>

#include "compiler/code_items.h"
#include "compiler/column_program.h"
#include "compiler/compiler.h"
#include "compiler/keyword_table.h"
#include "compiler/messages.h"
#include "compiler/prepare_formula.h"
#include "compiler/real48.h"
#include "compiler/resolve_name.h"
#include "compiler/tokens.h"

namespace compiler {

namespace {

using state::TypeLetter;

// The operator stack, the type stack and the evaluation machine's value
// stack each hold 20 entries; the code area holds 255 bytes.
constexpr int StackLimit = 20;
constexpr int CodeLimit = 255;

struct PendingOperator {
  uint8_t Code;
  int Pos;            // first character of the operator's token
  uint8_t LoopStart;  // REP: code position of its loop start item
};

// The counters are set by Run; the stacks, the prepared text and the code
// are only read where they have been written, so nothing is cleared
// beforehand. The code is built here and copied into the slot at the end.
struct Compile {
  explicit Compile(const state::ProgramState& state) : State(state) {}
  const state::ProgramState& State;
  uint8_t Code[state::CodeBytes];  // items from byte 1
  PreparedFormula Prepared;
  PendingOperator Ops[StackLimit];
  int OpHeight;
  TypeLetter Types[StackLimit];  // one per pending operand
  int TypeHeight;
  // Loop start items whose REP is still waiting: each is a value on the
  // machine's stack that has no type letter.
  int LoopStarts;
  int Length;  // code bytes written
  bool Finished;  // the whole text was read: the code's length is set
  bool AfterOperand;
  int Pos;       // the scan position, and where a failure points
  int TokenPos;  // first character of the token being read
  int TextsTaken;
  const char* Message;
};

enum class Outcome { Done, TypeFailed, Stopped };

bool Fail(Compile& c, const char* message) {
  c.Message = message;
  return false;
}

bool FailTooLong(Compile& c) {
  c.Pos = c.TokenPos;
  return Fail(c, MsgTooLong);
}

Outcome Stop(Compile& c, const char* message) {
  c.Message = message;
  return Outcome::Stopped;
}

Outcome StopTooLong(Compile& c) {
  FailTooLong(c);
  return Outcome::Stopped;
}

bool HasRoom(const Compile& c, int bytes) { return c.Length + bytes <= CodeLimit; }
void Put(Compile& c, uint8_t byte) { c.Code[++c.Length] = byte; }
bool ValueRoom(const Compile& c) { return c.TypeHeight + c.LoopStarts < StackLimit; }

bool IsNumber(TypeLetter t) { return t == TypeLetter::Integer || t == TypeLetter::Real; }

struct Reduction {
  uint8_t Item;
  TypeLetter Type;  // the new top of the type stack
  bool Fits;
};

// The item a reduction writes and the type it leaves, by the word class
// of the operator; t1 is the right (or only) operand's type, t2 the left's.
// Where the types do not fit, the type is still set, so that operators
// reduced after a failed one go on from it.
Reduction TypeRule(uint8_t c, TypeLetter t1, TypeLetter t2) {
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
      if (c == ItemAbs) return {c, t1, true};             // any type
      if (c == ItemRound) return {c, t1, IsNumber(t1)};   // keeps the type
      if (c == ItemInt) return {c, T::Integer, IsNumber(t1)};
      return {c, T::Real, IsNumber(t1)};  // LN .. FRAC
    case WordClass::Not:  // bitwise on a number, logical on a logical value
      if (t1 == T::Logical) return {static_cast<uint8_t>(c + LogicalNotOffset), T::Logical, true};
      return {c, T::Integer, IsNumber(t1)};
    case WordClass::Negation: return {c, t1, IsNumber(t1)};
    default: return {c, t1, true};
  }
}

// Pops the top operator and writes its item. A type that does not fit
// leaves the failure at the operator (TypeFailed); Stopped ends the compile
// at once with its own message.
Outcome ReduceOnce(Compile& c) {
  const int saved = c.Pos;
  const PendingOperator op = c.Ops[--c.OpHeight];
  c.Pos = op.Pos;
  // A bracket or prefix operator with no operand before it at all, as in
  // "()" or "SIN", or a two-operand operator missing one.
  if (c.TypeHeight == 0) return Stop(c, MsgNumberMissing);
  const TypeLetter t1 = c.Types[c.TypeHeight - 1];
  TypeLetter t2 = TypeLetter::None;
  if (IsTwoOperandCode(op.Code)) {
    if (--c.TypeHeight == 0) return Stop(c, MsgNumberMissing);
    t2 = c.Types[c.TypeHeight - 1];
  }
  if (op.Code == ItemBracket) {  // a group leaves its value as it is
    c.Pos = saved;
    return Outcome::Done;
  }
  const Reduction r = TypeRule(op.Code, t1, t2);
  if (op.Code == ItemRep) {
    // The loop start's FALSK is the left operand of the OR.
    if (!HasRoom(c, 3)) return StopTooLong(c);
    Put(c, ItemLogicalOr);
    Put(c, ItemRep);
    Put(c, op.LoopStart);
    --c.LoopStarts;
  } else {
    if (!HasRoom(c, 1)) return StopTooLong(c);
    Put(c, r.Item);
  }
  c.Types[c.TypeHeight - 1] = r.Type;
  if (!r.Fits) {
    c.Message = MsgTypeMismatch;
    return Outcome::TypeFailed;
  }
  c.Pos = saved;
  return Outcome::Done;
}

bool PushEntry(Compile& c, uint8_t code, uint8_t loopStart = 0) {
  if (c.OpHeight == StackLimit) return FailTooLong(c);
  c.Ops[c.OpHeight++] = {code, c.Pos, loopStart};
  return true;
}

// Writes an operand item and reduces the prefix operators waiting for it.
// A failed reduction does not stop the others; the leftmost failure is the
// one reported.
bool EmitOperand(Compile& c, const uint8_t* bytes, int count, TypeLetter type) {
  if (c.AfterOperand) return Fail(c, MsgOperatorMissing);
  if (!HasRoom(c, count) || !ValueRoom(c)) return FailTooLong(c);
  for (int i = 0; i < count; ++i) Put(c, bytes[i]);
  c.Types[c.TypeHeight++] = type == TypeLetter::Character ? TypeLetter::Text : type;
  bool failed = false;
  while (c.OpHeight > 0 && c.Ops[c.OpHeight - 1].Code > LastTwoOperandCode) {
    const Outcome o = ReduceOnce(c);
    if (o == Outcome::Stopped) return false;
    failed = failed || o == Outcome::TypeFailed;
  }
  if (failed) return Fail(c, MsgTypeMismatch);
  c.AfterOperand = true;
  return true;
}

bool EmitItem(Compile& c, uint8_t item, TypeLetter type) { return EmitOperand(c, &item, 1, type); }

// The literal item and the 6 bytes of its real.
bool EmitLiteral(Compile& c, const uint8_t real[Real48Bytes], TypeLetter type) {
  uint8_t bytes[LengthOf(ItemClass::Literal)] = {ItemLiteral};
  for (int i = 0; i < Real48Bytes; ++i) bytes[1 + i] = real[i];
  return EmitOperand(c, bytes, LengthOf(ItemClass::Literal), type);
}

bool EmitText(Compile& c, double packed) {
  uint8_t real[Real48Bytes];
  if (!EncodeReal48(packed, real)) return Fail(c, MsgIllegalNumber);
  return EmitLiteral(c, real, TypeLetter::Text);
}

bool PushOperator(Compile& c, uint8_t code) {
  const bool prev = c.AfterOperand;
  c.AfterOperand = false;
  if (!prev && code == ItemMinus) return PushEntry(c, ItemNeg);  // a sign, not a subtraction
  if (!prev && code == ItemPlus) return true;                    // a unary plus writes nothing
  if (code == UnknownRelation) return Fail(c, MsgIllegalRelation);
  if (IsTwoOperandCode(code) && !prev) return Fail(c, MsgNumberExpected);
  if (IsPrefixCode(code) && prev) return Fail(c, MsgOperatorExpected);
  const uint8_t threshold = Threshold(code);
  while (c.OpHeight > 0 && c.Ops[c.OpHeight - 1].Code > threshold)
    if (ReduceOnce(c) != Outcome::Done) return false;
  uint8_t loopStart = 0;
  if (code == ItemRep) {
    if (!HasRoom(c, 1) || !ValueRoom(c)) return FailTooLong(c);
    Put(c, ItemLoopStart);
    ++c.LoopStarts;
    loopStart = static_cast<uint8_t>(c.Length);
  }
  return PushEntry(c, code, loopStart);
}

bool CloseBracket(Compile& c) {
  for (;;) {
    if (c.OpHeight == 0) return Fail(c, MsgOpenMissing);
    const uint8_t noted = c.Ops[c.OpHeight - 1].Code;
    if (ReduceOnce(c) != Outcome::Done) return false;
    if (noted == ItemBracket) break;
  }
  c.AfterOperand = true;
  return true;
}

bool ActOnWord(Compile& c, const Token& t) {
  const uint8_t code = LookupWord(t.Name());
  if (code == CodeOf("PI")) return EmitItem(c, ItemPi, TypeLetter::Real);
  if (code == CodeOf("FALSK")) return EmitItem(c, ItemFalsk, TypeLetter::Logical);
  if (code == CodeOf("SAND")) return EmitItem(c, ItemSand, TypeLetter::Logical);
  if (code != NoKeyword) return PushOperator(c, code);
  const char* message = nullptr;
  const uint8_t item = ResolveName(c.State, t.Name(), message);
  if (item == NameFailed) return Fail(c, message);
  return EmitItem(c, item, item == ItemIndex ? TypeLetter::Integer : c.State.VariableTypes[item & ItemFieldLast]);
}

bool ActOnToken(Compile& c, const Token& t) {
  switch (t.Kind) {
    case TokenKind::CloseBracket: return CloseBracket(c);
    case TokenKind::OpenBracket:
      c.AfterOperand = false;
      return PushEntry(c, ItemBracket);
    case TokenKind::Text:
      if (c.TextsTaken == c.Prepared.TextCount) return Fail(c, MsgIllegalNumber);
      return EmitText(c, c.Prepared.TextValues[c.TextsTaken++]);
    case TokenKind::Literal: return EmitLiteral(c, t.Real, t.Type);
    case TokenKind::Question: return EmitItem(c, ItemUndecided, TypeLetter::Logical);
    case TokenKind::Relation:
    case TokenKind::Operator: return PushOperator(c, t.Code);
    case TokenKind::Word: return ActOnWord(c, t);
    case TokenKind::Blank: return true;
    case TokenKind::Illegal: return Fail(c, MsgIllegalNumber);
  }
  return Fail(c, MsgIllegalNumber);
}

// The end of the text: every waiting operator is reduced; a bracket still
// open points just after the last character.
bool Finish(Compile& c) {
  while (c.OpHeight > 0) {
    const uint8_t noted = c.Ops[c.OpHeight - 1].Code;
    if (ReduceOnce(c) != Outcome::Done) return false;
    if (noted == ItemBracket) return Fail(c, MsgCloseMissing);
  }
  return true;
}

bool Run(Compile& c, std::string_view formula) {
  c.OpHeight = c.TypeHeight = c.LoopStarts = c.Length = c.TextsTaken = 0;
  c.AfterOperand = c.Finished = false;
  c.Pos = c.TokenPos = 0;
  c.Message = nullptr;
  if (const char* m = PrepareFormula(formula, c.Prepared, c.Pos)) return Fail(c, m);
  c.Pos = 1;
  // The appended blank is never examined.
  while (c.Pos < c.Prepared.Length) {
    if (c.Prepared.Text[c.Pos] == ' ') {  // a blank token: nothing to do
      ++c.Pos;
      continue;
    }
    const Token t = ReadToken(c.Prepared, c.Pos);
    c.TokenPos = c.Pos;
    if (!ActOnToken(c, t)) return false;
    c.Pos = t.Last + 1;
  }
  c.TokenPos = c.Pos;
  if (!Finish(c)) return false;
  c.Finished = true;
  if (c.Length == 0) {
    c.Pos = 0;
    return Fail(c, MsgEmptyStatement);
  }
  return true;
}

}  // namespace

void CompileFormula(state::ProgramState& state, int slot) {
  state::CurveSlot& s = state.Slots[slot];
  Compile c(state);
  const bool ok = Run(c, s.FormulaText);
  // The bytes written reach the slot also after a failure; its length
  // only with the code whole (or empty).
  std::memcpy(s.Code + 1, c.Code + 1, static_cast<size_t>(c.Length));
  if (c.Finished) s.Code[0] = static_cast<uint8_t>(c.Length);
  // Whatever the code now holds, also after a failure, the column machine
  // runs the same.
  MakeColumnProgram(s.Code, s.Program);
  state.ErrorFlag = !ok;
  state.ErrorPos = static_cast<int16_t>(c.Pos);
  if (ok)
    state.ErrorMessage.clear();
  else
    state.ErrorMessage = c.Message;
}

}  // namespace compiler
