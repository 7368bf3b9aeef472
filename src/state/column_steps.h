// The column program of a curve slot: its compiled code once more, as
// steps that each run over a whole column of samples. The compiler writes
// it beside the code; the evaluator's column machine runs it. Data only.
#pragma once
#include <cstdint>

namespace state {

constexpr int ProgramItems = 256;  // no more steps or constants than code bytes

// The columns of the machine: 0 .. ValueColumns - 1 hold computed values,
// one for each place of the 20-value stack, one more (a step writes its
// result before its operands are given back) and the spares in which a
// step that computes a sine and a cosine at once keeps the second of them
// until the code asks for it. Then one column for each field of a row.
constexpr int StackValues = 20;
constexpr int SpareColumns = 4;
constexpr int ValueColumns = StackValues + 1 + SpareColumns;
constexpr int FieldColumns = 16;
constexpr int FieldColumn0 = ValueColumns;
constexpr int ColumnCount = ValueColumns + FieldColumns;

enum class StepKind : uint8_t {
  Unary,       // column Target := the item's rule of column A
  Binary,      // column Target := the rule of columns A and B
  ConstRight,  // column Target := the rule of column A and constant B
  ConstLeft,   // column Target := the rule of constant A and column B
  SinCos,      // column Target := SIN of column A, column Second := its COS
};

// A step never writes a column that it reads.
struct ColumnStep {
  StepKind Kind;
  uint8_t Item;
  uint8_t Target, A, B, Second;
};

// A step on constants alone, done once per evaluation before any column:
// constant Target := the item's rule of constant A (and constant B).
struct ConstantStep {
  bool Binary;
  uint8_t Item;
  uint8_t Target, A, B;
};

struct ColumnProgram {
  // No sample has a result: the code never reaches one, or is not code the
  // compiler writes. The rest is then not read.
  bool NoResult;
  ColumnStep Steps[ProgramItems];
  int16_t StepCount;
  ConstantStep ConstantSteps[ProgramItems];
  int16_t ConstantStepCount;
  // The literals and fixed values of the code, and among them, in the
  // order the code makes them, the places of the constant steps' results
  // and of INDEX, filled at each evaluation.
  double Constants[ProgramItems];
  int16_t ConstantCount;
  int16_t IndexConstant;         // the constant that holds field 0 of row 0; -1: INDEX is not read
  uint8_t Fields[FieldColumns];  // the fields the steps read, each once
  uint8_t FieldCount;
  // Where the value on top of the stack stands at the end: a constant or
  // a column.
  bool ResultIsConstant;
  uint8_t Result;
};

}  // namespace state
