// One whole drawing of six formulas, end to end: the mode switch and
// clearing, sampling, evaluation into the sample rows, both axes, tick
// marks, end values, the curves and their numbers, and with plot output on
// the HP-GL of every stroke into the stream and its file. The six formulas
// are those of the README's drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "compiler/compiler.h"
#include "plotting/plot_rig.h"
#include "testkit/session.h"

namespace {

struct SixFormulas {
  const char* Text;
  double XMin, XMax;
} const Formulas[] = {
    {"X*SIN(X)", 0, 10},       {"6*COS(X/2)", -6, 12}, {"SQRT(X)*3", 0, 12},
    {"X/2-4", -6, 4},          {"Y+Y2", 2, 8},         {"8*EXP(-X/4)", -2, 12},
};

void CompileSix(plottest::PlotRig& rig) {
  for (int c = 1; c <= 6; ++c) {
    state::CurveSlot& s = rig.State->Slots[c];
    s.FormulaText = Formulas[c - 1].Text;
    compiler::CompileFormula(*rig.State, c);
    if (rig.State->ErrorFlag) std::abort();
    s.XMin = Formulas[c - 1].XMin;
    s.XMax = Formulas[c - 1].XMax;
  }
  rig.State->FormulaCount = 6;
}

enum class Output { ScreenOnly, Stream, DevNull, File };

void PlotSixFormulas(benchmark::State& bench, Output output) {
  plottest::PlotRig rig;
  CompileSix(rig);
  std::string dir;
  rig.Stream->PlotOutputOn = output != Output::ScreenOnly;
  // The stream of a drawing saved in another format is encoded just the
  // same, and its full buffers are dropped instead of written.
  if (output == Output::DevNull) platform::StartSaveFile(rig.Target, "/dev/null", false);
  if (output == Output::File) {
    dir = testkit::MakeTempDir();
    if (dir.empty()) std::abort();
    platform::StartSaveFile(rig.Target, dir + "/CURVES01.HGL", false);
  }
  if (output == Output::DevNull || output == Output::File) rig.Stream->PlotFile = &rig.Target;
  for (auto _ : bench) {
    if (rig.Draw() != 0) {
      bench.SkipWithError("the plot file could not be written");
      break;
    }
    benchmark::DoNotOptimize(rig.Pc->Graph.Pixels[0][0]);
  }
  if (output != Output::ScreenOnly) bench.counters["stream_bytes"] = rig.Stream->PlotLast + 1;
  if (output == Output::File) testkit::RemoveDir(dir);
}

// Plot output off: the screen only (colour changes and labels still go
// into the stream, lines do not).
void BM_PlotSixFormulas(benchmark::State& bench) { PlotSixFormulas(bench, Output::ScreenOnly); }
// Plot output on: every stroke encoded as HP-GL into the 2048-byte buffer,
// each full buffer then dropped: the program's own work, without the
// system's.
void BM_PlotSixFormulasWithPlotStream(benchmark::State& bench) { PlotSixFormulas(bench, Output::Stream); }
// As above, each full buffer written to /dev/null as to a plot file (open,
// write, close): the system calls' share without a file system's.
void BM_PlotSixFormulasToDevNull(benchmark::State& bench) { PlotSixFormulas(bench, Output::DevNull); }
// Plot output on into a real file in the temporary directory.
void BM_PlotSixFormulasWithPlotFile(benchmark::State& bench) { PlotSixFormulas(bench, Output::File); }

BENCHMARK(BM_PlotSixFormulas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasWithPlotStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasToDevNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasWithPlotFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
