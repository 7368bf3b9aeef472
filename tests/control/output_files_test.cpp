// The files a saved drawing leaves, and the one way the program ends when
// one of them cannot be written: exit code the error number, and a message
// naming the file on standard error. Each case runs in a child process, as
// ending the program ends the process.
#include "control/output_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "plotdevice/plot_device.h"
#include "testkit/files.h"
#include "testkit/pc_fixture.h"

namespace {

// A fresh PC and program state with a plot stream open as the main loop
// opens it, plot output on; the files go into the current directory.
struct SaveRig : testkit::PcFixture {
  std::unique_ptr<plotdevice::PlotStream> Stream = std::make_unique<plotdevice::PlotStream>();
  std::unique_ptr<plotdevice::DrawingRecord> Record = std::make_unique<plotdevice::DrawingRecord>();
  control::DrawingSave Save{};
  SaveRig() {
    plotdevice::InitPlotDevice(*Stream);
    int16_t driver = 0, mode = 0;
    plotdevice::StartGraphics(*Pc, *Stream, driver, mode);
    Stream->PlotFileName = "CURVES01.HGL";
    control::ChooseSave(Save, *Stream, plotdevice::DrawingFormatOf(plotdevice::PlotFormat::Hgl), false);
    Stream->PlotFile = &Save.PlotFile;
    State->FormulaCount = 1;
    State->Slots[1].FormulaText = "X";
  }
  void Complete() { control::CompleteSave(*Pc, *Stream, *Record, Save); }
};

struct Ended {
  int ExitCode = -1;
  std::string Stderr;
};

// Runs `body` in a child process inside `dir` on a rig that lives until the
// child ends; a body that returns ends the child with 0.
Ended InChild(const std::string& dir, void (*body)(SaveRig&)) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0 || !std::freopen("stderr.txt", "w", stderr)) _exit(120);
    static SaveRig rig;  // static: reachable until the program ends the child
    body(rig);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Ended ended;
  ended.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  testkit::ReadFile(dir + "/stderr.txt", ended.Stderr);
  return ended;
}

std::string Report(const std::string& start, int err) { return start + ": " + std::strerror(err) + "\n"; }

TEST(OutputFiles, AFailedWriteEndsTheProgramNamingTheFile) {
  struct Case {
    const char* id;
    void (*prepare)();
    void (*save)(SaveRig&);
    int exitCode;
    std::string report;
  } cases[] = {
      {"plot-file", [] {},
       [](SaveRig& r) { control::EndOnWriteFailure(*r.Pc, control::OutputFile::PlotFile, "CURVES01.HGL", EISDIR); },
       EISDIR, Report("Kan ikke skrive plotfilen CURVES01.HGL", EISDIR)},
      {"formula-file-in-danish", [] {},
       [](SaveRig& r) {
         control::EndOnWriteFailure(*r.Pc, control::OutputFile::FormulaFile, "PLOTT\x92R.FKT", ENOSPC);
       },
       ENOSPC, Report("Kan ikke skrive formelfilen PLOTT\xC3\x86R.FKT", ENOSPC)},
      {"formula-file-saved", [] {}, [](SaveRig& r) { control::StartSave(*r.State, *r.Stream, r.Save, true, *r.Pc); }, 0,
       ""},
      {"formula-file-not-saved", [] { ASSERT_EQ(mkdir("CURVES01.FKT", 0755), 0); },
       [](SaveRig& r) { control::StartSave(*r.State, *r.Stream, r.Save, true, *r.Pc); }, EISDIR,
       Report("Kan ikke skrive formelfilen CURVES01.FKT", EISDIR)},
      {"plot-file-closed", [] {}, [](SaveRig& r) { r.Complete(); }, 0, ""},
      {"plot-file-fails-at-the-close", [] { ASSERT_EQ(mkdir("CURVES01.HGL", 0755), 0); },
       [](SaveRig& r) { r.Complete(); }, EISDIR, Report("Kan ikke skrive plotfilen CURVES01.HGL", EISDIR)},
      // The write that failed while the buffer filled is the one reported,
      // though the file could be written by the time the stream closes.
      {"plot-file-failed-while-drawing", [] { ASSERT_EQ(mkdir("CURVES01.HGL", 0755), 0); },
       [](SaveRig& r) {
         while (r.Stream->WriteError == 0) plotdevice::PutPlotText(*r.Pc, *r.Stream, std::string(255, 'A'));
         if (rmdir("CURVES01.HGL") != 0) _exit(121);
         r.Complete();
       },
       EISDIR, Report("Kan ikke skrive plotfilen CURVES01.HGL", EISDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const testkit::InTempDir here;
    c.prepare();
    const Ended ended = InChild(here.Dir.Path, c.save);
    EXPECT_EQ(ended.ExitCode, c.exitCode);
    EXPECT_EQ(ended.Stderr, c.report);
  }
}

TEST(OutputFiles, SavedFilesHoldTheFormulasAndTheDrawing) {
  const testkit::InTempDir here;
  const Ended ended = InChild(here.Dir.Path, [](SaveRig& r) {
    control::StartSave(*r.State, *r.Stream, r.Save, true, *r.Pc);
    plotdevice::PlotLine(*r.Pc, *r.Stream, 0, 0, 0, 0);
    r.Complete();
  });
  EXPECT_EQ(ended.ExitCode, 0) << ended.Stderr;
  std::string formulas, plot;
  ASSERT_TRUE(testkit::ReadFile("CURVES01.FKT", formulas));
  EXPECT_EQ(formulas, "1:X\r\n");
  ASSERT_TRUE(testkit::ReadFile("CURVES01.HGL", plot));
  EXPECT_EQ(plot.substr(plot.size() - 38), "LT;PU0,7522SP1;LT;;PD0,7522;SP0;PU0,0;");
}

}  // namespace
