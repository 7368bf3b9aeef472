// The machine for a whole curve: the slot's code is read once into steps
// over columns of samples, and each step then runs over a block of rows at
// a time. Values the code knows before any row is read (literals, PI, the
// logical constants, INDEX, and what is computed from them alone) are
// worked out while reading and never fill a column; each field the code
// names is read from the rows once per block.
#pragma once
#include <cstdint>

#include "state/program_state.h"
#include "evaluator/item_tables.h"

namespace evaluator {

constexpr int Lanes = 128;  // rows per block

// Columns 0..StackSize hold computed values (one more than the stack, as a
// step writes its result before its operands are given back); then one
// column for each field of a row.
constexpr int ValueColumns = StackSize + 1;
constexpr int FieldColumn0 = ValueColumns;
constexpr int Columns = ValueColumns + state::SampleFields;

enum class StepKind : uint8_t {
  Unary,             // Target := rule(A)
  Binary,            // Target := rule(A, B)
  BinaryConstRight,  // Target := rule(A, Constant)
  BinaryConstLeft,   // Target := rule(Constant, B)
  PowerByCount,      // Target := A ^ Count, Count a whole number
};

// A step never writes a column that it reads.
struct Step {
  StepKind Kind;
  uint8_t Item;
  uint8_t Target, A, B;
  int16_t Count;
  double Constant;
};

// The slot's code as steps, the fields it reads (into the columns
// FieldColumn0 + field), and where the result stands: a constant, or a
// column. ResultSettled: the result column holds values already settled
// as the 6-byte real (every step's result is; a field's value need not
// be). NoResult: no row has a result (the code never reaches a real
// result, or is not code the compiler writes).
struct ColumnProgram {
  Step Steps[state::CodeBytes];
  int StepCount;
  uint8_t Fields[state::SampleFields];
  int FieldCount;
  bool ResultIsConstant;
  double ResultConstant;
  int ResultColumn;
  bool ResultSettled;
  bool NoResult;
};

void ReadProgram(const state::ProgramState& state, const uint8_t* code, ColumnProgram& program);

// The column loops are built twice: Narrow for every x86-64 processor (and
// every other), Wide for those with AVX2. Both give the same bits;
// EvaluateSamples takes the one that the processor runs, and Wide on a
// processor without AVX2 runs Narrow.
enum class LoopBuild : uint8_t { Narrow, Wide };
LoopBuild LoopBuildOfThisProcessor();
void EvaluateSamplesWith(LoopBuild build, const state::ProgramState& state, int slot, int first, int last,
                         double* out);

}  // namespace evaluator
