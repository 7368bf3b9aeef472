// A long session: 1000 entry cycles of six formulas with plot output on.
// Every cycle draws the same curves, so every plot file must be the same,
// byte for byte; the resident memory at cycles 10 and 1000 is reported.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "control/main_loop.h"
#include "presenters/script/presenter.h"
#include "testkit/files.h"
#include "testkit/pc_fixture.h"

namespace {

constexpr int Cycles = 1000;
const char* Formulas[] = {"X*SIN(X)", "Y/2", "COS(X)*3", "Y3+Y2", "SQRT(ABS(Y4))", "Y5-1"};

long ResidentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Feeds the keys of one whole cycle at a time and checks each drawing's
// plot file against the first one.
struct SoakPresenter final : platform::Presenter {
  int Cycle = 0;
  int Identical = 0;
  long Rss10 = 0, Rss1000 = 0;
  std::string FirstPlot;

  void Push(platform::Pc& pc, const std::string& script) {
    std::vector<platform::KeyEvent> keys;
    std::string error;
    if (!script::ParseKeyScript(script, keys, error)) platform::EndProgram(pc, 70, error);
    for (const platform::KeyEvent& k : keys) platform::PushKey(pc, k);
  }
  void PushCycle(platform::Pc& pc, bool typeFormulas) {
    std::string keys;
    for (const char* f : Formulas) keys += std::string(typeFormulas ? f : "") + "<Enter><Enter><Enter>";
    Push(pc, keys + "<Enter>");  // the save prompt keeps CURVES01.HGL
  }
  void WaitForKeys(platform::Pc& pc) override {
    if (!pc.Graph.Active) {  // the welcome screen
      Push(pc, "x");
      PushCycle(pc, true);
      return;
    }
    ++Cycle;
    std::string plot;
    testkit::ReadFile("CURVES01.HGL", plot);
    if (Cycle == 1) FirstPlot = plot;
    Identical += !plot.empty() && plot == FirstPlot;
    if (Cycle == 10) Rss10 = ResidentKilobytes();
    if (Cycle < Cycles) {
      Push(pc, "q");
      PushCycle(pc, false);
      return;
    }
    Rss1000 = ResidentKilobytes();
    if (FILE* f = std::fopen("soak.txt", "w")) {
      std::fprintf(f, "%d %d %ld %ld\n", Cycle, Identical, Rss10, Rss1000);
      std::fclose(f);
    }
    Push(pc, "S");
  }
  void Shutdown(platform::Pc&, int) override {}
};

TEST(Soak, ThousandCyclesOfSixFormulasGiveIdenticalPlotFiles) {
  const testkit::TempDir dir;
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.Path.c_str()) != 0) _exit(120);
    // Static: both stay reachable until the program ends the child, so the
    // leak check at its end sees nothing of them.
    static SoakPresenter presenter;
    static testkit::PcFixture kit(&presenter);
    control::RunKurvex(*kit.Pc);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a leak report or a failure ended the session";
  std::string report;
  ASSERT_TRUE(testkit::ReadFile(dir.Path + "/soak.txt", report));
  int cycles = 0, identical = 0;
  long rss10 = 0, rss1000 = 0;
  ASSERT_EQ(std::sscanf(report.c_str(), "%d %d %ld %ld", &cycles, &identical, &rss10, &rss1000), 4);
  EXPECT_EQ(cycles, Cycles);
  EXPECT_EQ(identical, Cycles);
  std::printf("resident memory: %ld kB at cycle 10, %ld kB at cycle %d\n", rss10, rss1000, Cycles);
}

}  // namespace
