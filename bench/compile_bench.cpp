// Compile time of formulas of 250 characters, the longest the formula
// window takes: one with every kind of token in it, one of numbers and
// arithmetic, one of functions, whose SIN and COS of the same computed
// values the column program pairs, and two of the most tokens a formula
// of that length can hold.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "compiler/compiler.h"
#include "state/program_state.h"

namespace {

constexpr size_t FormulaChars = 250;

// The parts repeated until the next would pass 250 characters, then the
// end, then blanks to 250.
std::string Repeated(std::string f, const std::string& part, const std::string& end) {
  while (f.size() + part.size() + end.size() <= FormulaChars) f += part;
  f += end;
  f.resize(FormulaChars, ' ');
  return f;
}

// Functions, brackets, relations, logical operators, names, decimal and
// hexadecimal numbers and a quoted text.
std::string EveryKind() {
  const std::string part = "SIN(X)*2.5+COS(Y/3)-SQRT ABS(X-1.25E-3)^2 ";
  std::string f = "REP ((" + part + "> $1F) AND ('ABC' =< 'AB')) OR (";
  while (f.size() + part.size() + 8 < FormulaChars) f += part + "+ ";
  f += "X) > 0";
  f.resize(FormulaChars, ' ');
  return f;
}

// Numbers and the two-operand operators of arithmetic.
std::string Arithmetic() { return Repeated("", "(X+Y)*(X-Y)/(X*Y+2.5)-", "X"); }

// Functions of fields and of computed values.
std::string Functions() { return Repeated("", "SIN(X/2)*COS(X/2)+LN ABS(Y-X)+SIN X*COS X-EXP(X/4)+", "X"); }

// The most tokens 250 characters hold: one-letter operands and operators,
// no blank between them; and signs before each operand besides.
std::string MostTokens() { return Repeated("", "X+", "X"); }
std::string Signs() { return Repeated("", "--X*", "X"); }

void Compile(benchmark::State& bench, const std::string& formula) {
  auto state = std::make_unique<state::ProgramState>();
  state::InitTables(*state);
  state::SampleRow row0{};
  state->SampleTable[0] = &row0;
  state->Slots[2].FormulaText = formula;
  for (auto _ : bench) {
    compiler::CompileFormula(*state, 2);
    benchmark::DoNotOptimize(state->Slots[2].Code);
  }
  if (state->ErrorFlag) bench.SkipWithError(("the formula does not compile: " + state->ErrorMessage).c_str());
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * static_cast<int64_t>(formula.size()));
}

void BM_CompileFormula250(benchmark::State& bench) { Compile(bench, EveryKind()); }
void BM_CompileArithmetic250(benchmark::State& bench) { Compile(bench, Arithmetic()); }
void BM_CompileFunctions250(benchmark::State& bench) { Compile(bench, Functions()); }
void BM_CompileMostTokens250(benchmark::State& bench) { Compile(bench, MostTokens()); }
void BM_CompileSigns250(benchmark::State& bench) { Compile(bench, Signs()); }
BENCHMARK(BM_CompileFormula250);
BENCHMARK(BM_CompileArithmetic250);
BENCHMARK(BM_CompileFunctions250);
BENCHMARK(BM_CompileMostTokens250);
BENCHMARK(BM_CompileSigns250);

}  // namespace

BENCHMARK_MAIN();
