// The welcome screen's key wait takes exactly one key, an extended key with
// both of its codes, and loads TESTCURV.FKT before it waits.
#include "control/welcome_screen.h"

#include <gtest/gtest.h>

#include "testkit/files.h"
#include "testkit/pc_fixture.h"

namespace {

TEST(WelcomeScreen, OneKeyEndsTheWaitAndNothingOfItIsLeft) {
  struct Case {
    const char* id;
    platform::KeyEvent key;
  } cases[] = {
      {"letter", {30, 'a'}}, {"enter", {28, 13}},    {"esc", {1, 27}},        {"up", {72, 0}},
      {"f1", {59, 0}},       {"ctrl-end", {117, 0}}, {"ctrl-home", {119, 0}}, {"del", {83, 0}},
  };
  const testkit::InTempDir here;
  testkit::WriteFile("TESTCURV.FKT", "1:SIN(X)\r\n2:COS(X)\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    testkit::PcFixture f;
    platform::Pc& pc = *f.Pc;
    platform::PushKey(pc, c.key);
    platform::PushKey(pc, {44, 'z'});
    control::ShowWelcome(*f.State, pc);
    EXPECT_EQ(platform::ReadKey(pc), 'z');
    EXPECT_FALSE(platform::KeyWaiting(pc));
    EXPECT_EQ(f.State->FormulaCount, 2);
    EXPECT_EQ(f.State->Slots[1].FormulaText, "SIN(X)");
    EXPECT_EQ(f.State->Slots[2].FormulaText, "COS(X)");
  }
}

}  // namespace
