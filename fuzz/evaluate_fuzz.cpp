// Random code on random rows. The first byte chooses how the code is made:
// built item by item so that it is always well formed and never needs more
// than 20 stack positions, copied raw (the machine must still stay inside
// its code, stack and rows), or compiled from random formula text. Every
// row's value from Evaluate must equal, bit for bit, the ones from both
// builds of the column loops, with X read from the rows and from a column
// of X; the sanitizers watch every read and write.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/code_items.h"
#include "compiler/column_program.h"
#include "compiler/compiler.h"
#include "evaluator/column_machine.h"
#include "evaluator/evaluator.h"
#include "state/program_state.h"

namespace {

struct Input {
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  bool Empty() const { return Pos >= Size; }
  uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
};

constexpr double Interesting[] = {
    0,    1,      -1,    2,    -128, 0.5,    3.5,   -2.75,   1e20, -1e20, 2147483647, -2147483648.0, 2147483648.0,
    1e38, 1.7e38, 3e-39, 65.5, 91.0, 1e-300, 1e300, 3.14159, -0.0, 32767, -32768};

double RandomValue(Input& in) {
  const uint8_t pick = in.Byte();
  if (pick < 200) return Interesting[pick % (sizeof Interesting / sizeof Interesting[0])];
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | in.Byte();
  return std::bit_cast<double>(bits);
}

// The bytes of some classes of items, in byte order, from the item table.
struct ByteList {
  uint8_t Byte[256];
  int Count;
  uint8_t Pick(uint8_t choice) const { return Byte[choice % Count]; }
};

constexpr ByteList BytesOf(compiler::ItemClass a, compiler::ItemClass b) {
  ByteList list{};
  for (int i = 0; i < 256; ++i)
    if (compiler::ItemClasses[i] == a || compiler::ItemClasses[i] == b)
      list.Byte[list.Count++] = static_cast<uint8_t>(i);
  return list;
}

using compiler::ItemClass;
constexpr ByteList Constants = BytesOf(ItemClass::Constant, ItemClass::Constant);
constexpr ByteList OneOperand = BytesOf(ItemClass::Unary, ItemClass::RepEnd);
constexpr ByteList TwoOperands = BytesOf(ItemClass::Binary, ItemClass::KeepLeft);
constexpr ByteList DoNothing = BytesOf(ItemClass::Skip, ItemClass::Skip);

// Pieces of well-formed code; a choice byte picks what comes next, within
// what the stack height allows.
void BuildCode(Input& in, uint8_t* code) {
  int length = 0, height = 0;
  auto put = [&](uint8_t b) { code[++length] = b; };
  while (!in.Empty() && length < 240) {
    const uint8_t choice = in.Byte();
    const uint8_t item = in.Byte();
    const int kind = choice % 4;
    if ((kind == 0 || height == 0) && height < 20) {
      if (item % 8 == 0) {
        put(compiler::ItemLiteral);
        for (int i = 0; i < compiler::Real48Bytes; ++i) put(in.Byte());
      } else if (item % 8 < 4) {
        put(item % state::SampleFields);
      } else {
        put(item % 2 ? compiler::ItemIndex : Constants.Pick(item));
      }
      ++height;
    } else if (kind == 1 || height == 1) {
      const uint8_t one = OneOperand.Pick(item);
      put(one);
      if (compiler::ItemClasses[one] == ItemClass::RepEnd) put(in.Byte());
    } else if (kind == 2) {
      put(TwoOperands.Pick(item));
      --height;
    } else {
      put(DoNothing.Pick(item));
    }
  }
  code[0] = static_cast<uint8_t>(length);
}

void RawCode(Input& in, uint8_t* code) {
  for (int i = 0; i < state::CodeBytes; ++i) code[i] = in.Byte();
}

bool CompiledCode(Input& in, state::ProgramState& state) {
  std::string text;
  while (!in.Empty() && text.size() < 255) {
    const uint8_t b = in.Byte();
    if (b == 0xFF) break;
    text.push_back(static_cast<char>(b));
  }
  if (text.empty()) return false;
  for (int slot = 1; slot <= 4; ++slot) state.Slots[slot].Code[0] = 0;
  state.Slots[4].FormulaText = text;
  compiler::CompileFormula(state, 4);
  if (state.ErrorFlag) return false;
  state.Slots[1] = state.Slots[4];
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Input in{data, size};
  auto state = std::make_unique<state::ProgramState>();
  state::InitTables(*state);
  auto rows = std::make_unique<state::SampleRow[]>(state::SampleRows);
  for (int r = 0; r < state::SampleRows; ++r) state->SampleTable[r] = &rows[r];

  const int mode = in.Byte() % 3;
  const int first = (in.Byte() << 8 | in.Byte()) % (state::SampleRows + 40) - 20;
  const int count = 1 + in.Byte() % 160;
  const int last = first + count - 1;
  const int valued = in.Byte() % 5;
  for (int k = 0; k < valued; ++k) {
    const int field = in.Byte() % state::SampleFields;
    const int row = (first + in.Byte() % count) & (state::SampleRows - 1);
    rows[row].Field[field] = RandomValue(in);
  }
  if (in.Byte() % 4 == 0) state->SampleTable[(first + count / 2) & (state::SampleRows - 1)] = nullptr;

  if (mode == 0) {
    BuildCode(in, state->Slots[1].Code);
  } else if (mode == 1) {
    RawCode(in, state->Slots[1].Code);
  } else if (!CompiledCode(in, *state)) {
    return 0;
  }
  if (mode != 2) compiler::MakeColumnProgram(state->Slots[1].Code, state->Slots[1].Program);

  // The column of X as a plot pass holds it: field 1 of each row there.
  std::vector<double> xs(count, 0), narrow(count), wide(count), fromColumn(count);
  for (int r = first; r <= last; ++r)
    if (r >= 0 && r < state::SampleRows && state->SampleTable[r] != nullptr)
      xs[r - first] = state->SampleTable[r]->Field[1];
  evaluator::EvaluateSamplesWith(evaluator::LoopBuild::Narrow, *state, 1, first, last, nullptr, narrow.data());
  evaluator::EvaluateSamplesWith(evaluator::LoopBuild::Wide, *state, 1, first, last, nullptr, wide.data());
  evaluator::EvaluateSamplesWith(evaluator::LoopBuild::Wide, *state, 1, first, last, xs.data(), fromColumn.data());
  for (int r = first; r <= last; ++r) {
    state->CurrentRow = static_cast<int16_t>(r);
    const uint64_t one = std::bit_cast<uint64_t>(evaluator::Evaluate(*state, 1));
    const int k = r - first;
    if (one != std::bit_cast<uint64_t>(narrow[k]) || one != std::bit_cast<uint64_t>(wide[k]) ||
        one != std::bit_cast<uint64_t>(fromColumn[k]))
      __builtin_trap();
  }
  return 0;
}
