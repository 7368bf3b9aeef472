// Output files that cannot be written end the program at once with the
// operating system's error number as the exit code and a message naming
// the file, never with a silent success. These faults hold even for root.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "control/output_files.h"
#include "plotdevice/plot_device.h"
#include "testkit/pc_fixture.h"
#include "testkit/picture.h"
#include "testkit/session.h"

using namespace testkit;

namespace {

const std::string ClearName = "<Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del>";

// Types a plot file name at the save prompt after one formula.
std::string SaveAs(const std::string& name) { return "xX<Enter><Enter><Enter><Enter>" + ClearName + name + "<Enter>s"; }

TEST(FileFaults, UnwritableOutputFilesEndTheProgramWithTheirErrorNumber) {
  struct Case {
    const char* id;
    const char* name;  // typed at the save prompt
    void (*prepare)(const std::string& dir);
    int exitCode;
    const char* namedInReport;  // the file the message names
    const char* formulaFile;    // that a save whose plot file fails must not leave, or ""
  } cases[] = {
      {"plot-file-is-a-directory", "DIR.HGL", [](const std::string& d) { mkdir((d + "/DIR.HGL").c_str(), 0755); },
       EISDIR, "DIR.HGL", "DIR.FKT"},
      {"formula-file-is-a-directory", "DIR.HGL", [](const std::string& d) { mkdir((d + "/DIR.FKT").c_str(), 0755); },
       EISDIR, "DIR.FKT", ""},
      {"under-a-regular-file", "F/X.HGL", [](const std::string& d) { WriteFile(d + "/F", "plain"); }, ENOTDIR,
       "F/X.FKT", ""},
      {"plot-file-on-a-full-disk", "FULL.HGL",
       [](const std::string& d) { ASSERT_EQ(symlink("/dev/full", (d + "/FULL.HGL").c_str()), 0); }, ENOSPC, "FULL.HGL",
       "FULL.FKT"},
      {"formula-file-on-a-full-disk", "FULL.HGL",
       [](const std::string& d) { ASSERT_EQ(symlink("/dev/full", (d + "/FULL.FKT").c_str()), 0); }, ENOSPC, "FULL.FKT",
       ""},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    c.prepare(dir.Path);
    SessionResult r = RunSession(SaveAs(c.name), dir.Path);
    EXPECT_EQ(r.ExitCode, c.exitCode) << c.id << ": " << r.Stderr;
    EXPECT_NE(r.Stderr.find(c.namedInReport), std::string::npos) << c.id << ": " << r.Stderr;
    if (*c.formulaFile) {
      EXPECT_FALSE(FileExists(dir.Path + "/" + c.formulaFile)) << c.id;
    }
  }
}

// A name longer than the system allows cannot be typed into the 48-cell
// field, so the plot device is driven directly in a child process.
TEST(FileFaults, NameLongerThanTheSystemAllows) {
  const TempDir dir;
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.Path.c_str()) != 0) _exit(120);
    freopen("stderr.txt", "w", stderr);
    static PcFixture kit;  // static: reachable until the program ends the child
    static plotdevice::PlotStream stream;
    static plotdevice::DrawingRecord record;
    static control::DrawingSave save;
    plotdevice::InitPlotDevice(stream);
    int16_t driver = 0, mode = 0;
    plotdevice::StartGraphics(*kit.Pc, stream, driver, mode);
    stream.PlotFileName = std::string(300, 'N');
    stream.PlotOutputOn = true;
    control::ChooseSave(save, stream, plotdevice::DrawingFormatOf(plotdevice::PlotFormat::Hgl), false);
    stream.PlotFile = &save.PlotFile;
    control::CompleteSave(*kit.Pc, stream, record, save);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ENAMETOOLONG);
  std::string err;
  ReadFile(dir.Path + "/stderr.txt", err);
  EXPECT_NE(err.find("NNNNNNNN"), std::string::npos) << err;
}

// The largest size the session's files may grow to: a write beyond it
// fails with EFBIG (the signal the system would raise is ignored).
rlim_t FileSizeLimit = RLIM_INFINITY;

void LimitFileSize() {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
  limit.rlim_cur = FileSizeLimit;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
}

// Pixels in which two pictures of the same size differ.
int PixelsApart(const Picture& a, const Picture& b) {
  int apart = 0;
  for (size_t i = 0; i + 2 < a.Rgb.size() && i + 2 < b.Rgb.size(); i += 3)
    apart += a.Rgb[i] != b.Rgb[i] || a.Rgb[i + 1] != b.Rgb[i + 1] || a.Rgb[i + 2] != b.Rgb[i + 2];
  return apart;
}

// The picture of the last graphics snapshot, the one taken as the program ended.
Picture LastPicture(const SessionResult& r) {
  for (size_t i = r.Snapshots.size(); i-- > 0;)
    if (r.Snapshots[i].find(".png") != std::string::npos) return ReadPicture(r.Dir + "/" + r.Snapshots[i]);
  return Picture{};
}

// A plot file that fills up while the curves are drawn ends the program at
// that moment: the earlier plot and formula files are as they were, no
// other file is left, and the screen was drawn only as far as the file was
// written; a larger room lets the drawing come further.
// (Every limit leaves room for the snapshots of the session.)
TEST(FileFaults, PlotFileFillingUpWhileDrawingStopsTheDrawingThere) {
  std::string keys = "x";
  for (const char* f : {"X*SIN(X)", "6*COS(X/2)", "SQRT(X)*3", "X/2-4", "Y+Y2", "8*EXP(-X/4)"})
    keys += std::string(f) + "<Enter><Enter><Enter>";
  keys += ClearName + "P.HGL<Enter>s";
  const SessionResult whole = RunSession(keys);
  ASSERT_EQ(whole.ExitCode, 0) << whole.Stderr;
  std::string wholePlot, wholeFormulas;
  ASSERT_TRUE(ReadFile(whole.Dir + "/P.HGL", wholePlot));
  ASSERT_TRUE(ReadFile(whole.Dir + "/P.FKT", wholeFormulas));
  const Picture wholePicture = LastPicture(whole);
  ASSERT_EQ(wholePicture.Width, 640u);
  int lastApart = -1;
  for (const rlim_t limit : {rlim_t{10000}, rlim_t{16000}, rlim_t{24000}}) {
    SCOPED_TRACE(limit);
    ASSERT_LT(limit, wholePlot.size());
    FileSizeLimit = limit;
    const TempDir dir;
    WriteFile(dir.Path + "/P.HGL", "an earlier plot");
    WriteFile(dir.Path + "/P.FKT", "1:EARLIER\r\n");
    const SessionResult r = RunSession(keys, dir.Path, LimitFileSize);
    EXPECT_EQ(r.ExitCode, EFBIG);
    EXPECT_EQ(r.Stderr, std::string("Kan ikke skrive plotfilen P.HGL: ") + std::strerror(EFBIG) + "\n");
    std::string plot, formulas;
    ASSERT_TRUE(ReadFile(dir.Path + "/P.HGL", plot));
    ASSERT_TRUE(ReadFile(dir.Path + "/P.FKT", formulas));
    EXPECT_EQ(plot, "an earlier plot");
    EXPECT_EQ(formulas, "1:EARLIER\r\n");
    const Picture picture = LastPicture(r);
    ASSERT_EQ(picture.Width, 640u);
    const int apart = PixelsApart(picture, wholePicture);
    EXPECT_GT(apart, 0) << "the drawing went on after the failure";
    if (lastApart >= 0) {
      EXPECT_LT(apart, lastApart) << "a larger file holds more of the drawing";
    }
    lastApart = apart;
  }
}

}  // namespace
