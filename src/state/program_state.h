// The program state that the subsystems read or fill: the nine curve slots,
// the variable name tables, the compile report and the sample table. One
// record, created once by the entry point (or a test) and passed by
// reference. This header holds data only, and the state's initial values.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "state/column_steps.h"

namespace state {

constexpr int SlotCount = 9;         // slots 1..9
constexpr int MaxFormulas = 6;       // formulas per entry cycle
constexpr int FormulaTextMax = 255;  // characters of a formula's text
constexpr int CodeBytes = 256;       // byte 0 is the code length
constexpr int SampleRows = 1024;
constexpr int SampleFields = 16;
constexpr int FieldX = 1;  // the field of a row that holds its X
constexpr int VariableNameCount = 10;
// The name of each field a formula may read, by the field's number.
constexpr std::string_view VariableNameTexts[VariableNameCount] = {"W",  "X",  "Y",  "Y2", "Y3",
                                                                   "Y4", "Y5", "Y6", "Y7", "Y8"};

// The type letters of the compiler: each field's in VariableTypes, and each
// pending operand's on the compiler's type stack. At run time every value
// is a real. None is the letter of no type.
enum class TypeLetter : char {
  None = 0,
  Integer = 'I',
  Real = 'R',
  Logical = 'L',
  Text = 'S',
  Time = 'T',
  Date = 'D',
  Character = 'C',  // a character field, taken as Text
};

static_assert(SampleFields == FieldColumns && CodeBytes == ProgramItems);

struct CurveSlot {
  std::string FormulaText;  // code page 865, at most FormulaTextMax characters
  uint8_t Code[CodeBytes];  // byte 0: length L; bytes 1..L: postfix items
  ColumnProgram Program;    // the same code as steps over columns, written with it
  double XMin;
  double XMax;
};

struct SampleRow {
  double Field[SampleFields];  // 1: X; k + 1: value of formula k
};

struct ProgramState {
  CurveSlot Slots[SlotCount + 1];  // index 0 unused
  int16_t FormulaCount;
  int16_t NameCount;  // the entry loop's: the name of the next formula's result is VariableNames[NameCount]
  std::string VariableNames[VariableNameCount];  // W X Y Y2 .. Y8
  TypeLetter VariableTypes[16];                  // Real for 1..9, else None
  bool ErrorFlag;
  std::string ErrorMessage;
  int16_t ErrorPos;  // 1-based position in the formula text, 0 = none
  bool EntryDone;
  int16_t GraphDriver;
  int16_t GraphMode;
  SampleRow* SampleTable[SampleRows];  // rows reserved at start-up
  size_t SampleMark;                   // memory state before the reservation
  int16_t CurrentRow;                  // the row the evaluator reads
};

// Fills the slots and name tables: every slot empty with the range 0..0,
// slot 1 with 0..10; names W, X, Y, Y2..Y8; types Real for fields 1..9.
inline void InitTables(ProgramState& s) {
  for (int slot = 1; slot <= SlotCount; ++slot) {
    CurveSlot& c = s.Slots[slot];
    c.Code[0] = 0;
    c.Program.NoResult = true;  // the empty code has no result
    c.FormulaText.clear();
    c.XMin = 0;
    c.XMax = 0;
    s.VariableTypes[slot] = TypeLetter::Real;
  }
  for (int k = 0; k < VariableNameCount; ++k) s.VariableNames[k] = VariableNameTexts[k];
  s.Slots[1].XMax = 10;
  s.NameCount = 1;
}

}  // namespace state
