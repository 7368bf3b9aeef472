// One whole drawing of six formulas, end to end: the mode switch and
// clearing, sampling, evaluation into the sample rows, both axes, tick
// marks, end values, the curves and their numbers, and with plot output on
// the HP-GL of every stroke into the stream and its file. The six formulas
// are those of the README's drawing.
#include <benchmark/benchmark.h>

#include <stdlib.h>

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
    {"X*SIN(X)", 0, 10}, {"6*COS(X/2)", -6, 12}, {"SQRT(X)*3", 0, 12},
    {"X/2-4", -6, 4},    {"Y+Y2", 2, 8},         {"8*EXP(-X/4)", -2, 12},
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

enum class Output { ScreenOnly, Stream, DevNull, Tmpfs, Disk };

// A fresh directory on a tmpfs (KURVEX_BENCH_TMPFS, else /dev/shm) or on
// the disk (KURVEX_BENCH_DISK, else the temporary directory).
std::string BenchDir(Output output) {
  const char* given = std::getenv(output == Output::Tmpfs ? "KURVEX_BENCH_TMPFS" : "KURVEX_BENCH_DISK");
  std::string parent = given ? given : output == Output::Tmpfs ? "/dev/shm" : "";
  if (parent.empty()) return testkit::MakeTempDir();
  std::string pattern = parent + "/kurvex-bench.XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : "";
}

void PlotSixFormulas(benchmark::State& bench, Output output) {
  plottest::PlotRig rig;
  CompileSix(rig);
  std::string dir, name = "/dev/null";
  rig.Stream->PlotOutputOn = output != Output::ScreenOnly;
  if (output == Output::Tmpfs || output == Output::Disk) {
    dir = BenchDir(output);
    if (dir.empty()) std::abort();
    name = dir + "/CURVES01.HGL";
  }
  // The stream of a drawing saved in another format is encoded just the
  // same, and its full buffers are dropped instead of written.
  const bool written = output != Output::ScreenOnly && output != Output::Stream;
  platform::SaveFile* const files[] = {&rig.Target};
  for (auto _ : bench) {
    // Each drawing a save of its own, as the program makes it: the file
    // opened (a new file beside the old one, or /dev/null itself), the
    // pieces through one descriptor, then synced, closed and renamed over
    // the old one.
    platform::StartSaveFile(rig.Target, name, false);
    rig.Stream->PlotFile = written ? &rig.Target : nullptr;
    int failed = 0;
    if ((written && platform::OpenSaveFile(rig.Target) != 0) || rig.Draw() != 0 ||
        platform::CloseSaveFile(rig.Target) != 0 || platform::ReplaceSaveFiles(files, 1, failed) != 0) {
      bench.SkipWithError("the plot file could not be written");
      break;
    }
    benchmark::DoNotOptimize(rig.Pc->Graph.Pixels[0][0]);
  }
  if (output != Output::ScreenOnly) bench.counters["stream_bytes"] = rig.Stream->PlotLast + 1;
  if (!dir.empty()) testkit::RemoveDir(dir);
}

// Plot output off: the screen only (colour changes and labels still go
// into the stream, lines do not).
void BM_PlotSixFormulas(benchmark::State& bench) { PlotSixFormulas(bench, Output::ScreenOnly); }
// Plot output on: every stroke encoded as HP-GL into the 2048-byte buffer,
// each full buffer then dropped: the program's own work, without the
// system's.
void BM_PlotSixFormulasWithPlotStream(benchmark::State& bench) { PlotSixFormulas(bench, Output::Stream); }
// As above, each full buffer written to /dev/null as to a plot file: the
// system calls' share without a file system's.
void BM_PlotSixFormulasToDevNull(benchmark::State& bench) { PlotSixFormulas(bench, Output::DevNull); }
// Plot output on into a real file, on a tmpfs and on the disk: the whole
// save, the new file synced to the disk before it replaces the old one.
void BM_PlotSixFormulasWithPlotFileOnTmpfs(benchmark::State& bench) { PlotSixFormulas(bench, Output::Tmpfs); }
void BM_PlotSixFormulasWithPlotFileOnDisk(benchmark::State& bench) { PlotSixFormulas(bench, Output::Disk); }

BENCHMARK(BM_PlotSixFormulas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasWithPlotStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasToDevNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasWithPlotFileOnTmpfs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasWithPlotFileOnDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
