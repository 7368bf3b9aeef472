// The column program the compiler writes beside the code: constants worked
// out once instead of in columns, each field read once, and SIN and COS of
// one value taken in one step. (That the program computes what the code
// does is tested by the evaluator's tests, row for row.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compile_kit.h"
#include "compiler/code_items.h"
#include "compiler/column_program.h"

namespace compiler_test {
namespace {

using state::StepKind;

// The program in short: "steps/constant steps/paired sin and cos/plain
// sin or cos steps/fields read", and "c" for a constant result, "i" when
// INDEX is read.
std::string Shape(const state::ColumnProgram& p) {
  if (p.NoResult) return "none";
  int pairs = 0, trig = 0;
  for (int k = 0; k < p.StepCount; ++k) {
    const state::ColumnStep& s = p.Steps[k];
    pairs += s.Kind == StepKind::SinCos;
    trig += s.Kind == StepKind::Unary && (s.Item == compiler::ItemSin || s.Item == compiler::ItemCos);
  }
  std::string out = std::to_string(p.StepCount) + "/" + std::to_string(p.ConstantStepCount) + "/" +
                    std::to_string(pairs) + "/" + std::to_string(trig) + "/" + std::to_string(p.FieldCount);
  if (p.ResultIsConstant) out += " c";
  if (p.IndexConstant >= 0) out += " i";
  return out;
}

TEST(ColumnProgram, WrittenWithTheCode) {
  struct Case {
    const char* id;
    const char* text;
    const char* shape;
  } cases[] = {
      {"two-steps", "2+3*X", "2/0/0/0/1"},
      {"constants-once", "SQRT(2*PI)*X", "1/2/0/0/1"},
      {"constant-only", "SQRT(2*PI)", "0/2/0/0/0 c"},
      {"x-read-once", "X*X+X", "2/0/0/0/1"},
      {"index-read-when-run", "INDEX*X", "1/0/0/0/1 i"},
      {"sin-and-cos-one-step", "SIN(X)^2+COS(X)^2", "4/0/1/0/1"},
      {"cos-first", "COS(X)*SIN(X)", "2/0/1/0/1"},
      {"one-pair-of-three", "SIN(X)+SIN(X)+COS(X)", "4/0/1/1/1"},
      {"other-fields-no-pair", "SIN(Y)+COS(X)", "3/0/0/2/2"},
      {"computed-value-one-step", "SIN(X/2)+COS(X/2)", "4/0/1/0/1"},
      {"other-values-no-pair", "SIN(X/2)+COS(X/3)", "5/0/0/2/1"},
      {"same-value-other-spelling", "COS(X*2.0)*SIN(X*2)", "4/0/1/0/1"},
      {"pi-and-its-literal", "SIN(X*PI)*COS(X*3.14159265358830)", "4/0/1/0/1"},
      {"a-pair-and-a-lone-sin", "SIN(X+1)*COS(X+1)+SIN(X)", "6/0/1/1/1"},
      {"constant-steps-alike", "SIN(X*SQRT(2))-COS(X*SQRT(2))", "4/2/1/0/1"},
      {"fields-and-values", "SIN(X)+COS(X)+SIN(X/2)+COS(X/2)", "7/0/2/0/1"},
      {"sin-of-sin", "SIN(SIN(X))+COS(SIN(X))", "4/0/1/2/1"},
      {"four-value-pairs-waiting-at-most",
       "SIN(X+1)+SIN(X+2)+SIN(X+3)+SIN(X+4)+SIN(X+5)+COS(X+1)+COS(X+2)+COS(X+3)+COS(X+4)+COS(X+5)", "25/0/4/2/1"},
      {"four-pairs-waiting-at-most", "SIN(X)+SIN(Y)+SIN(Y2)+SIN(Y3)+SIN(Y4)+COS(X)+COS(Y)+COS(Y2)+COS(Y3)+COS(Y4)",
       "15/0/4/2/5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Session s;
    s.State->Slots[6].FormulaText = c.text;
    compiler::CompileFormula(*s.State, 6);
    ASSERT_FALSE(s.State->ErrorFlag) << s.State->ErrorMessage;
    EXPECT_EQ(Shape(s.State->Slots[6].Program), c.shape) << c.text;
  }
}

// The meaningful part of a program as text: every step, constant step and
// constant, the fields read and the result.
std::string Listed(const state::ColumnProgram& p) {
  if (p.NoResult) return "none";
  std::string out;
  for (int k = 0; k < p.StepCount; ++k) {
    const state::ColumnStep& s = p.Steps[k];
    for (int v : {static_cast<int>(s.Kind), int{s.Item}, int{s.Target}, int{s.A}, int{s.B}, int{s.Second}})
      out += std::to_string(v) + ",";
    out += ";";
  }
  out += "|";
  for (int k = 0; k < p.ConstantStepCount; ++k) {
    const state::ConstantStep& s = p.ConstantSteps[k];
    for (int v : {int{s.Binary}, int{s.Item}, int{s.Target}, int{s.A}, int{s.B}}) out += std::to_string(v) + ",";
    out += ";";
  }
  out += "|";
  for (int k = 0; k < p.ConstantCount; ++k) out += std::to_string(p.Constants[k]) + ",";
  out += "|" + std::to_string(p.IndexConstant) + "|";
  for (int k = 0; k < p.FieldCount; ++k) out += std::to_string(p.Fields[k]) + ",";
  return out + "|" + std::to_string(p.ResultIsConstant) + "/" + std::to_string(p.Result);
}

// The compiler writes the program item by item while it compiles; the
// same program comes of the finished code written as a whole. (Where SIN
// and COS pair, the program is written once more from the code.)
TEST(ColumnProgram, WrittenWhileCompilingAsFromTheWholeCode) {
  const char* const texts[] = {
      "2+3*X",
      "SQRT(2*PI)",
      "INDEX*X+INDEX",
      "SIN(X)^2+COS(X)^2",
      "SIN(X)+SIN(X)+COS(X)",
      "SIN(X/2)*COS(X/2)+SIN(Y)*COS(Y)",
      "COS(X*2.0)*SIN(X*2)-SIN(X*SQRT(2))*COS(X*SQRT(2))",
      "SIN(SIN(X))+COS(SIN(X))+SIN(PI)+COS(3.14159265358830)",
      "SIN(X+1)+SIN(X+2)+SIN(X+3)+SIN(X+4)+SIN(X+5)+COS(X+1)+COS(X+2)+COS(X+3)+COS(X+4)+COS(X+5)",
      "REP (SIN(X) > COS(X)) AND (FALSK OR SIN(X) > COS(X))",
      "REP (X > 1) OR REP (X < 0)",
      "X^2-X DIV 3+ABS(X-1.25E-3)*-Y2",
      "2(3)",
      "SAND AND NOT FALSK",
      // The text is read ahead for a SIN or COS that may still come, by
      // the first token of its operand: pairs made for one that never
      // came are written again, and every pair that comes is made.
      "SIN(X/2)+COS(X/3)",
      "SIN(X)*COS(X*2)+SIN X*COS (X)^2",
      "SIN(+X)+COS(( X ))-SIN((X)*2)",
      "SIN(X/2)+ARCCOS(X/2)+COS(X/3)+ARCSIN(X/3)",
      "SIN(X+1)+COS(SIN(X+1))+SIN(COS(X+1))+COS(X+1)",
      "COS(-X)*SIN(-X)+COS(ABS X)*SIN(ABS X)+SIN(- X)",
      "SIN(INDEX*X)+COS(INDEX*X)+SIN(2*X)+COS($2*X)+COS(2.0*X)",
      "SIN(X+1)+SIN(X+2)+SIN(X+3)+SIN(X+4)+COS(X+5)+SIN(X+5)+COS(X+1)",
      "SIN(Y)+COS(Y2)+SIN(Y2)+COS(X)+SIN X",
      // A group right after an operand leaves a value no operator joins:
      // a SIN or COS before it takes the group's, not the one its text
      // starts with.
      "COS(Y (X+1))*SIN(Y (X+1))",
      "SIN(2 (X/3))+COS(2 (X/3))",
      "COS(X+Y (Y2)) * SIN(X+Y (Y2))",
      "X+COS(X/2 ())*SIN(X/2)",
  };
  for (const char* text : texts) {
    Session s;
    s.State->Slots[3].FormulaText = text;
    compiler::CompileFormula(*s.State, 3);
    ASSERT_FALSE(s.State->ErrorFlag) << text << ": " << s.State->ErrorMessage;
    auto whole = std::make_unique<state::ColumnProgram>();
    compiler::MakeColumnProgram(s.State->Slots[3].Code, *whole);
    EXPECT_EQ(Listed(s.State->Slots[3].Program), Listed(*whole)) << text;
  }
}

// Code the compiler never writes has no result, as in the one-sample
// machine; a failed compile leaves a program for the code it leaves.
TEST(ColumnProgram, NoResult) {
  struct Case {
    const char* id;
    std::vector<uint8_t> code;
  } cases[] = {
      {"empty", {}},
      {"binary-without-operands", {compiler::ItemPlus}},
      {"field-beyond-the-row", {0x10}},
      {"literal-cut-off", {compiler::ItemLiteral, 0x81, 0}},
      {"operand-missing", {0x01, 0xC7}},
      {"only-skips", {0x86, 0x90}},
      {"not-an-operand", {0x40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    uint8_t code[state::CodeBytes] = {static_cast<uint8_t>(c.code.size())};
    for (size_t i = 0; i < c.code.size(); ++i) code[1 + i] = c.code[i];
    auto program = std::make_unique<state::ColumnProgram>();
    compiler::MakeColumnProgram(code, *program);
    EXPECT_EQ(Shape(*program), "none");
  }
  Session s;
  s.State->Slots[1].FormulaText = "X+";
  compiler::CompileFormula(*s.State, 1);
  ASSERT_TRUE(s.State->ErrorFlag);
  auto program = std::make_unique<state::ColumnProgram>();
  compiler::MakeColumnProgram(s.State->Slots[1].Code, *program);
  EXPECT_EQ(Shape(s.State->Slots[1].Program), Shape(*program));
}

}  // namespace
}  // namespace compiler_test
