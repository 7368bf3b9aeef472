// One whole drawing of six formulas, end to end: the mode switch and
// clearing, sampling, evaluation into the sample rows, both axes, tick
// marks, end values, the curves and their numbers, and with plot output on
// the HP-GL of every stroke into the stream and its file. The six formulas
// are those of the README's drawing. Beside them, the same plot file
// written with nothing but system calls: what the file system alone costs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "compiler/compiler.h"
#include "plotdevice/plot_stream.h"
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

// The bare system calls of a save, no drawing: the six formulas' plot
// file, drawn once beforehand, written in the stream's pieces. What the
// save above costs beyond these is the program's; the rest is the
// kernel's, the same for any program that writes this file.
enum class BareWay { NewBeside, InPlace };

std::string SixFormulasPlotFile() {
  plottest::PlotRig rig;
  CompileSix(rig);
  return rig.DrawToPlotFile();
}

bool WritePieces(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size(); at += plotdevice::PlotBufferSize) {
    const size_t n = std::min(bytes.size() - at, static_cast<size_t>(plotdevice::PlotBufferSize));
    if (::write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n)) return false;
  }
  return true;
}

// Whole or nothing, as the program saves: a new file beside the target,
// its permission bits set, the pieces, synced, closed and renamed over the
// old file.
bool BareSaveBeside(const std::string& dir, const std::string& target, const std::string& bytes) {
  std::string path = dir + "/.CURVES01.HGL.XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::fchmod(fd, 0644) == 0 && WritePieces(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !written) return false;
  return ::rename(path.c_str(), target.c_str()) == 0;
}

// In place: the old file emptied on opening and written again, which
// leaves a part of a drawing behind when the save fails halfway.
bool BareWriteInPlace(const std::string& target, const std::string& bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = WritePieces(fd, bytes);
  return ::close(fd) == 0 && written;
}

void BareSave(benchmark::State& bench, Output output, BareWay way) {
  const std::string bytes = SixFormulasPlotFile();
  const std::string dir = BenchDir(output);
  if (bytes.empty() || dir.empty()) std::abort();
  const std::string target = dir + "/CURVES01.HGL";
  for (auto _ : bench) {
    if (!(way == BareWay::NewBeside ? BareSaveBeside(dir, target, bytes) : BareWriteInPlace(target, bytes))) {
      bench.SkipWithError("the plot file could not be written");
      break;
    }
  }
  bench.counters["file_bytes"] = static_cast<double>(bytes.size());
  testkit::RemoveDir(dir);
}

void BM_BareSaveOnTmpfs(benchmark::State& bench) { BareSave(bench, Output::Tmpfs, BareWay::NewBeside); }
void BM_BareInPlaceOnTmpfs(benchmark::State& bench) { BareSave(bench, Output::Tmpfs, BareWay::InPlace); }
void BM_BareSaveOnDisk(benchmark::State& bench) { BareSave(bench, Output::Disk, BareWay::NewBeside); }
void BM_BareInPlaceOnDisk(benchmark::State& bench) { BareSave(bench, Output::Disk, BareWay::InPlace); }

BENCHMARK(BM_PlotSixFormulas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasWithPlotStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasToDevNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasWithPlotFileOnTmpfs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotSixFormulasWithPlotFileOnDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSaveOnTmpfs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInPlaceOnTmpfs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSaveOnDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInPlaceOnDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
