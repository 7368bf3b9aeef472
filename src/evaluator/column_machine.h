// The machine for a whole curve: the slot's code is read once into steps
// over columns of samples, and each step then runs over a block of rows at
// a time. Values the code knows before any row is read (literals, PI, the
// logical constants, INDEX, and what is computed from them alone) are
// worked out while reading and never fill a column.
#pragma once
#include <cstdint>

#include "control/program_state.h"
#include "evaluator/item_tables.h"

namespace evaluator {

constexpr int Lanes = 128;  // rows per block

enum class StepKind : uint8_t {
  Gather,          // column Target := field Item of each row
  Unary,           // column Target := rule(column Target)
  Binary,          // column Target := rule(column Target, column Target + 1)
  BinaryConstRight,  // column Target := rule(column Target, Right)
  BinaryConstLeft,   // column Target := rule(Left, column Target + 1)
  PowerByCount,    // column Target := column Target ^ Count, Count whole
};

struct Step {
  StepKind Kind;
  uint8_t Item;
  uint8_t Target;
  int16_t Count;
  double Constant;
};

// The slot's code as steps. Top: the stack position of the result, whose
// value is TopConstant when TopIsConstant. NoResult: no row has a result
// (the code never reaches a real result, or is not code the compiler
// writes).
struct ColumnProgram {
  Step Steps[control::CodeBytes];
  int StepCount;
  int Top;
  bool TopIsConstant;
  double TopConstant;
  bool NoResult;
};

void ReadProgram(const control::ProgramState& state, const uint8_t* code, ColumnProgram& program);

}  // namespace evaluator
