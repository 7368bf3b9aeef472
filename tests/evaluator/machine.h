// A small machine room for the evaluator tests: a program state with all
// 1024 sample rows reserved, and code assembled from items and literals.
#pragma once
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "compiler/code_items.h"
#include "compiler/column_program.h"
#include "compiler/real48.h"
#include "evaluator/column_machine.h"
#include "evaluator/evaluator.h"
#include "state/program_state.h"

namespace evaluator_test {

// One piece of code: an item byte, or a literal (item 0x80 and 6 bytes).
struct Piece {
  Piece(uint8_t byte) : Byte(byte) {}         // NOLINT: items read best bare
  Piece(compiler::Item item) : Byte(item) {}  // NOLINT
  uint8_t Byte = 0;
  bool IsLiteral = false;
  double Value = 0;
};

inline Piece L(double v) {
  Piece p(compiler::ItemLiteral);
  p.IsLiteral = true;
  p.Value = v;
  return p;
}

// A text packed as the compiler packs it: first character the integer
// part, each further one the next base-128 digit.
inline double Packed(std::string_view text) {
  double v = 0, scale = 1;
  for (unsigned char c : text) {
    v += c * scale;
    scale /= 128;
  }
  return v;
}

constexpr uint8_t X = 1;  // the field of X
constexpr uint8_t Y = 2;  // the field of curve 1

inline bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

struct Machine {
  std::unique_ptr<state::ProgramState> State = std::make_unique<state::ProgramState>();
  std::vector<state::SampleRow> Rows = std::vector<state::SampleRow>(state::SampleRows);

  Machine() {
    state::InitTables(*State);
    for (int r = 0; r < state::SampleRows; ++r) State->SampleTable[r] = &Rows[r];
  }

  void SetBytes(int slot, const std::vector<uint8_t>& items) {
    uint8_t* code = State->Slots[slot].Code;
    code[0] = static_cast<uint8_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) code[1 + i] = items[i];
    compiler::MakeColumnProgram(code, State->Slots[slot].Program);
  }

  void SetCode(int slot, const std::vector<Piece>& pieces) {
    std::vector<uint8_t> bytes;
    for (const Piece& p : pieces) {
      bytes.push_back(p.Byte);
      if (!p.IsLiteral) continue;
      uint8_t real[6] = {};
      EXPECT_TRUE(compiler::EncodeReal48(p.Value, real)) << p.Value;
      bytes.insert(bytes.end(), real, real + 6);
    }
    SetBytes(slot, bytes);
  }

  // The value of slot 1 at row 7 with X = x, from the one-sample machine
  // and from both builds of the column machine, with X read from the row
  // and from a column of X; they must agree bit for bit.
  double At(double x) {
    constexpr int row = 7;
    Rows[row].Field[X] = x;
    State->CurrentRow = row;
    const double one = evaluator::Evaluate(*State, 1);
    const double* const columns[] = {nullptr, &x};
    for (auto build : {evaluator::LoopBuild::Narrow, evaluator::LoopBuild::Wide})
      for (const double* xs : columns) {
        double column = -1;
        evaluator::EvaluateSamplesWith(build, *State, 1, row, row, xs, &column);
        EXPECT_TRUE(SameBits(one, column)) << one << " vs " << column << " build " << int(build) << " xs " << !!xs;
      }
    return one;
  }

  double Run(const std::vector<Piece>& pieces, double x = 0) {
    SetCode(1, pieces);
    return At(x);
  }
};

}  // namespace evaluator_test
