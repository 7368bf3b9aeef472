// Formula texts of up to 255 bytes, compiled in every slot 1..9 with the
// names that slot may use. For every code the compiler accepts, the
// invariants the evaluation machine relies on are checked: every item
// whole and one the compiler writes, at most 255 bytes, the value stack
// never popped empty nor deeper than 20, every field item one the slot may
// name, every end of repetition pointing at its loop start. Accepted code
// is then evaluated on a few rows. A later slot may name more fields and
// nothing else, so it must compile what an earlier slot compiled to the
// same code, and fail where it failed for any reason but an unknown name.
// The column program that the compiler writes item by item is the one the
// finished code gives when written as a whole. A violated invariant traps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "compiler/column_program.h"
#include "compiler/compiler.h"
#include "compiler/read_item.h"
#include "evaluator/evaluator.h"
#include "state/program_state.h"

namespace {

constexpr size_t MaxText = 255;
constexpr int StackLimit = 20;
constexpr int CodeLimit = 255;
constexpr int Rows = 4;
constexpr uint8_t EarlierLength = 77;  // what a failed compile must leave in byte 0

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

void CheckCode(const uint8_t* code, int nameCount) {
  const int length = code[0];
  Require(length >= 1 && length <= CodeLimit);
  int depth = 0;
  for (int p = 1; p <= length;) {
    const compiler::CodeItem item = compiler::ReadItem(code, p);
    Require(compiler::ItemTable[item.Byte].Written);
    Require(compiler::Fits(item, depth, StackLimit));
    if (item.Class == compiler::ItemClass::Field) Require(item.Field <= nameCount && item.Field <= 9);
    if (item.Class == compiler::ItemClass::RepEnd) {
      const int start = item.LoopStart;
      Require(start >= 1 && start < p && code[start] == compiler::ItemLoopStart);
    }
    depth += item.Pushes - item.Pops;
    p += item.Length;
  }
  Require(depth >= 1);
}

// Every part of the two programs that the column machine reads.
void RequireSamePrograms(const state::ColumnProgram& a, const state::ColumnProgram& b) {
  Require(a.NoResult == b.NoResult);
  if (a.NoResult) return;
  Require(a.StepCount == b.StepCount && a.ConstantStepCount == b.ConstantStepCount &&
          a.ConstantCount == b.ConstantCount && a.IndexConstant == b.IndexConstant && a.FieldCount == b.FieldCount &&
          a.ResultIsConstant == b.ResultIsConstant && a.Result == b.Result);
  for (int k = 0; k < a.StepCount; ++k) {
    const state::ColumnStep &s = a.Steps[k], &t = b.Steps[k];
    Require(s.Kind == t.Kind && s.Item == t.Item && s.Target == t.Target && s.A == t.A && s.B == t.B &&
            s.Second == t.Second);
  }
  for (int k = 0; k < a.ConstantStepCount; ++k) {
    const state::ConstantStep &s = a.ConstantSteps[k], &t = b.ConstantSteps[k];
    Require(s.Binary == t.Binary && s.Item == t.Item && s.Target == t.Target && s.A == t.A && s.B == t.B);
  }
  Require(std::memcmp(a.Constants, b.Constants, a.ConstantCount * sizeof a.Constants[0]) == 0);
  Require(std::memcmp(a.Fields, b.Fields, a.FieldCount) == 0);
}

void FillRows(state::SampleRow* rows) {
  const double x[Rows] = {2, -1.5, 0, 1e6};
  for (int r = 0; r < Rows; ++r)
    for (int f = 0; f < state::SampleFields; ++f) rows[r].Field[f] = f == 1 ? x[r] : x[r] * f - 3;
  // Row 0 carries the label 2 in fields 0 and 1, so X.2 resolves.
  rows[0].Field[0] = 2;
}

void Evaluate(state::ProgramState& state, int slot) {
  double all[Rows];
  evaluator::EvaluateSamples(state, slot, 0, Rows - 1, all);
  for (int r = 0; r < Rows; ++r) {
    state.CurrentRow = static_cast<int16_t>(r);
    const double v = evaluator::Evaluate(state, slot);
    Require(std::isfinite(v));
    Require(v == all[r]);
  }
}

// What a slot's compile gave, for comparison with the next slot.
struct Result {
  bool Failed;
  std::string Message;
  int Pos;
  uint8_t Code[state::CodeBytes];
};

void CompareWithEarlierSlot(const Result& earlier, const Result& now) {
  if (!earlier.Failed) {
    Require(!now.Failed);
    Require(std::memcmp(earlier.Code, now.Code, earlier.Code[0] + 1u) == 0);
  } else if (earlier.Message != "Ukendt felt") {
    Require(now.Failed && now.Message == earlier.Message && now.Pos == earlier.Pos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size = std::min(size, MaxText);
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto state = std::make_unique<state::ProgramState>();
  state::InitTables(*state);
  state::SampleRow rows[Rows];
  FillRows(rows);
  for (int r = 0; r < Rows; ++r) state->SampleTable[r] = &rows[r];
  Result earlier{};
  for (int slot = 1; slot <= state::SlotCount; ++slot) {
    state::CurveSlot& s = state->Slots[slot];
    s.FormulaText = text;
    s.Code[0] = EarlierLength;
    compiler::CompileFormula(*state, slot);
    Result now{state->ErrorFlag, state->ErrorMessage, state->ErrorPos, {}};
    std::memcpy(now.Code, s.Code, sizeof now.Code);
    if (slot > 1) CompareWithEarlierSlot(earlier, now);
    earlier = now;
    if (state->ErrorFlag) {
      Require(!state->ErrorMessage.empty());
      const bool empty = state->ErrorMessage == "Tomt udsagn";
      Require(s.Code[0] == (empty ? 0 : EarlierLength));
      Require(empty ? state->ErrorPos == 0 : state->ErrorPos >= 1 && state->ErrorPos <= static_cast<int>(size) + 1);
      continue;
    }
    CheckCode(s.Code, slot);
    auto whole = std::make_unique<state::ColumnProgram>();
    compiler::MakeColumnProgram(s.Code, *whole);
    RequireSamePrograms(s.Program, *whole);
    Evaluate(*state, slot);
  }
  return 0;
}
