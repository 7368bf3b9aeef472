// Time per sample of a whole curve of 522 samples of X in [0.1, 10], for
// each formula in three or four engines side by side:
//   kurvex    the whole curve at once, as the plot pass evaluates it: the
//             rows with their X also as one column (EvaluateSamplesAt);
//   evaluate  Evaluate once per row (the one-sample machine);
//   muparser  the same formula in muparser, Eval() per sample (bytecode);
//   native    the formula written in C++, called per sample through a
//             function pointer: the limit an interpreter can approach.
// After the runs a table prints each engine's time per sample and its
// ratio to native, with the geometric means.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "evaluator/evaluator.h"
#include "state/program_state.h"

#ifdef KURVEX_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

constexpr int Samples = 522;
constexpr double XFirst = 0.1, XLast = 10;

using NativeFormula = double (*)(double);

struct Formula {
  const char* Text;      // in KURVEX's formula language
  const char* Muparser;  // the same in muparser's
  NativeFormula Native;
};

const Formula Formulas[] = {
    {"X*SIN(X*SQRT(X))", "x*sin(x*sqrt(x))", [](double x) { return x * std::sin(x * std::sqrt(x)); }},
    {"2+3*X", "2+3*x", [](double x) { return 2 + 3 * x; }},
    {"(X+1)^2-SQRT(ABS(X))", "(x+1)^2-sqrt(abs(x))",
     [](double x) { return (x + 1) * (x + 1) - std::sqrt(std::fabs(x)); }},
    {"SIN(X)^2+COS(X)^2", "sin(x)^2+cos(x)^2",
     [](double x) {
       const double s = std::sin(x), c = std::cos(x);
       return s * s + c * c;
     }},
    {"EXP(-X*X/2)/SQRT(2*PI)", "exp(-x*x/2)/sqrt(2*_pi)",
     [](double x) { return std::exp(-x * x / 2) / std::sqrt(2 * 3.14159265358979); }},
    {"X^7", "x^7", [](double x) { return x * x * x * x * x * x * x; }},
    {"LOG(X+1)*TAN(X/7)", "log10(x+1)*tan(x/7)",
     [](double x) { return std::log(x + 1) / std::log(10.0) * (std::sin(x / 7) / std::cos(x / 7)); }},
    {"(X>2) AND (X<5)", "(x>2)&&(x<5)", [](double x) { return x > 2 && x < 5 ? 1.0 : 0.0; }},
};

double XOf(int i) { return XFirst + (XLast - XFirst) * i / (Samples - 1); }

struct Curve {
  std::unique_ptr<state::ProgramState> State = std::make_unique<state::ProgramState>();
  std::vector<state::SampleRow> Rows = std::vector<state::SampleRow>(state::SampleRows);
  std::vector<double> Xs = std::vector<double>(Samples);
  std::vector<double> Out = std::vector<double>(Samples);
};

// A state with slot 1 compiled from `text` and X in field 1 of rows 0..521.
std::unique_ptr<Curve> MakeCurve(const char* text) {
  auto c = std::make_unique<Curve>();
  state::InitTables(*c->State);
  for (int r = 0; r < state::SampleRows; ++r) c->State->SampleTable[r] = &c->Rows[r];
  for (int i = 0; i < Samples; ++i) c->Rows[i].Field[1] = c->Xs[i] = XOf(i);
  c->State->Slots[1].FormulaText = text;
  compiler::CompileFormula(*c->State, 1);
  if (c->State->ErrorFlag) {
    std::fprintf(stderr, "%s: %s at %d\n", text, c->State->ErrorMessage.c_str(), c->State->ErrorPos);
    std::exit(1);
  }
  return c;
}

void PerSample(benchmark::State& st) {
  st.counters["ns/sample"] = benchmark::Counter(
      Samples * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RunKurvex(benchmark::State& st, const Formula& f) {
  auto c = MakeCurve(f.Text);
  for (auto _ : st) {
    evaluator::EvaluateSamplesAt(*c->State, 1, 0, Samples - 1, c->Xs.data(), c->Out.data());
    benchmark::DoNotOptimize(c->Out.data());
    benchmark::ClobberMemory();
  }
  PerSample(st);
}

void RunEvaluate(benchmark::State& st, const Formula& f) {
  auto c = MakeCurve(f.Text);
  for (auto _ : st) {
    for (int i = 0; i < Samples; ++i) {
      c->State->CurrentRow = static_cast<int16_t>(i);
      c->Out[i] = evaluator::Evaluate(*c->State, 1);
    }
    benchmark::DoNotOptimize(c->Out.data());
    benchmark::ClobberMemory();
  }
  PerSample(st);
}

void RunNative(benchmark::State& st, const Formula& f) {
  std::vector<double> xs(Samples), out(Samples);
  for (int i = 0; i < Samples; ++i) xs[i] = XOf(i);
  NativeFormula fn = f.Native;
  benchmark::DoNotOptimize(fn);
  for (auto _ : st) {
    for (int i = 0; i < Samples; ++i) out[i] = fn(xs[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  PerSample(st);
}

#ifdef KURVEX_HAVE_MUPARSER
void RunMuparser(benchmark::State& st, const Formula& f) {
  std::vector<double> xs(Samples), out(Samples);
  for (int i = 0; i < Samples; ++i) xs[i] = XOf(i);
  double x = 0;
  mu::Parser p;
  p.DefineVar("x", &x);
  p.SetExpr(f.Muparser);
  p.Eval();  // the first call turns the expression into bytecode
  for (auto _ : st) {
    for (int i = 0; i < Samples; ++i) {
      x = xs[i];
      out[i] = p.Eval();
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  PerSample(st);
}
#endif

// Keeps the fastest time per sample of every run (engine/formula), in ns,
// while the console shows the runs as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> NsPerSample;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const double ns = r.GetAdjustedRealTime() / Samples;
      const std::string name = r.run_name.function_name;
      auto it = NsPerSample.find(name);
      if (it == NsPerSample.end() || ns < it->second) NsPerSample[name] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// The largest relative difference between KURVEX's curve and the native one:
// shows that both compute the same formula.
double LargestDifference(const Formula& f) {
  auto c = MakeCurve(f.Text);
  evaluator::EvaluateSamplesAt(*c->State, 1, 0, Samples - 1, c->Xs.data(), c->Out.data());
  double worst = 0;
  for (int i = 0; i < Samples; ++i) {
    const double n = f.Native(XOf(i));
    const double d = std::fabs(c->Out[i] - n) / std::fmax(1.0, std::fabs(n));
    worst = std::fmax(worst, d);
  }
  return worst;
}

void PrintTable(const std::map<std::string, double>& ns) {
  auto get = [&](const char* engine, const Formula& f) {
    const auto it = ns.find(std::string(engine) + "/" + f.Text);
    return it == ns.end() ? NAN : it->second;
  };
  std::printf("\nns per sample over %d samples of X in [%g, %g]; ratios to native\n", Samples, XFirst, XLast);
  std::printf(
      "| formula | kurvex | muparser | native | evaluate | kurvex/native | muparser/native | "
      "muparser/kurvex | differs |\n|---|---|---|---|---|---|---|---|---|\n");
  double logK = 0, logM = 0, logE = 0;
  int n = 0;
  for (const Formula& f : Formulas) {
    const double k = get("kurvex", f), m = get("muparser", f), v = get("native", f), e = get("evaluate", f);
    std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.0e |\n", f.Text, k, m, v, e, k / v, m / v,
                m / k, LargestDifference(f));
    logK += std::log(k / v), logM += std::log(m / v), logE += std::log(e / v);
    ++n;
  }
  std::printf("| geometric mean | | | | | %.2f | %.2f | %.2f | |\n", std::exp(logK / n), std::exp(logM / n),
              std::exp((logM - logK) / n));
  std::printf("(evaluate/native geometric mean: %.2f)\n", std::exp(logE / n));
}

}  // namespace

int main(int argc, char** argv) {
  for (const Formula& f : Formulas) {
    const std::string name = f.Text;
    benchmark::RegisterBenchmark(("kurvex/" + name).c_str(), RunKurvex, f);
#ifdef KURVEX_HAVE_MUPARSER
    benchmark::RegisterBenchmark(("muparser/" + name).c_str(), RunMuparser, f);
#endif
    benchmark::RegisterBenchmark(("native/" + name).c_str(), RunNative, f);
    benchmark::RegisterBenchmark(("evaluate/" + name).c_str(), RunEvaluate, f);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable(reporter.NsPerSample);
  benchmark::Shutdown();
  return 0;
}
