// Output files that cannot be written end the program at once with the
// operating system's error number as the exit code and a message naming
// the file, never with a silent success. These faults hold even for root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "control/output_files.h"
#include "plotdevice/plot_device.h"
#include "testkit/pc_fixture.h"
#include "testkit/session.h"

using namespace testkit;

namespace {

const std::string ClearName = "<Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del>";

// Types a plot file name at the save prompt after one formula.
std::string SaveAs(const std::string& name) { return "xX<Enter><Enter><Enter><Enter>" + ClearName + name + "<Enter>s"; }

TEST(FileFaults, UnwritableOutputFilesEndTheProgramWithTheirErrorNumber) {
  struct Case {
    const char* id;
    const char* name;           // typed at the save prompt
    void (*prepare)(const std::string& dir);
    int exitCode;
    const char* namedInReport;  // the file the message names
    const char* formulaFile;    // written before the plot file fails, or ""
  } cases[] = {
      {"plot-file-is-a-directory", "DIR.HGL", [](const std::string& d) { mkdir((d + "/DIR.HGL").c_str(), 0755); },
       EISDIR, "DIR.HGL", "DIR.FKT"},
      {"formula-file-is-a-directory", "DIR.HGL", [](const std::string& d) { mkdir((d + "/DIR.FKT").c_str(), 0755); },
       EISDIR, "DIR.FKT", ""},
      {"under-a-regular-file", "F/X.HGL", [](const std::string& d) { WriteFile(d + "/F", "plain"); }, ENOTDIR,
       "F/X.FKT", ""},
      {"plot-file-on-a-full-disk", "FULL.HGL",
       [](const std::string& d) { ASSERT_EQ(symlink("/dev/full", (d + "/FULL.HGL").c_str()), 0); }, ENOSPC,
       "FULL.HGL", "FULL.FKT"},
      {"formula-file-on-a-full-disk", "FULL.HGL",
       [](const std::string& d) { ASSERT_EQ(symlink("/dev/full", (d + "/FULL.FKT").c_str()), 0); }, ENOSPC,
       "FULL.FKT", ""},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    c.prepare(dir.Path);
    SessionResult r = RunSession(SaveAs(c.name), dir.Path);
    EXPECT_EQ(r.ExitCode, c.exitCode) << c.id << ": " << r.Stderr;
    EXPECT_NE(r.Stderr.find(c.namedInReport), std::string::npos) << c.id << ": " << r.Stderr;
    if (*c.formulaFile) {
      EXPECT_TRUE(FileExists(dir.Path + "/" + c.formulaFile)) << c.id;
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
    auto* kit = new PcFixture;  // lives until the program ends the child
    auto* stream = new plotdevice::PlotStream{};
    plotdevice::InitPlotDevice(*stream);
    int16_t driver = 0, mode = 0;
    plotdevice::StartGraphics(*kit->Pc, *stream, driver, mode, "");
    stream->PlotFileName = std::string(300, 'N');
    stream->PlotOutputOn = true;
    control::ClosePlotFile(*kit->Pc, *stream);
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

}  // namespace
