// Compile time of a formula of 250 characters, the longest the formula
// window takes, with every kind of token in it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "compiler/compiler.h"
#include "state/program_state.h"

namespace {

// 250 characters: functions, brackets, relations, logical operators,
// names, decimal and hexadecimal numbers and a quoted text.
std::string LongFormula() {
  const std::string part = "SIN(X)*2.5+COS(Y/3)-SQRT ABS(X-1.25E-3)^2 ";
  std::string f = "REP ((" + part + "> $1F) AND ('ABC' =< 'AB')) OR (";
  while (f.size() + part.size() + 8 < 250) f += part + "+ ";
  f += "X) > 0";
  f.resize(250, ' ');
  return f;
}

void BM_CompileFormula250(benchmark::State& bench) {
  auto state = std::make_unique<state::ProgramState>();
  state::InitTables(*state);
  state::SampleRow row0{};
  state->SampleTable[0] = &row0;
  state->NameCount = 2;
  state->Slots[2].FormulaText = LongFormula();
  for (auto _ : bench) {
    compiler::CompileFormula(*state, 2);
    benchmark::DoNotOptimize(state->Slots[2].Code);
  }
  if (state->ErrorFlag) bench.SkipWithError(("the formula does not compile: " + state->ErrorMessage).c_str());
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * 250);
}
BENCHMARK(BM_CompileFormula250);

}  // namespace

BENCHMARK_MAIN();
