// The sample table is reserved at start-up; a pool too full to hold it ends
// the program with its report, in the letters the user reads (UTF-8), and
// the error number of memory that ran out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "control/main_loop.h"
#include "testkit/files.h"
#include "testkit/pc_fixture.h"

namespace {

TEST(SampleTable, APoolTooFullEndsTheProgramWithItsReport) {
  testkit::TempDir dir;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.Path.c_str()) != 0 || !std::freopen("stderr.txt", "w", stderr)) _exit(120);
    static testkit::PcFixture rig;  // static: reachable until the program ends the child
    // All but one row's room taken: the table cannot be reserved whole.
    platform::ReserveBlock(rig.Pc->Memory, platform::MemoryPoolBytes - sizeof(state::SampleRow) * 1023);
    control::ReserveSamples(*rig.State, *rig.Pc);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ENOMEM);
  std::string report;
  testkit::ReadFile(dir.Path + "/stderr.txt", report);
  EXPECT_EQ(report, "KURVEX: ikke hukommelse nok til pr\xC3\xB8vetabellen\n");
}

}  // namespace
