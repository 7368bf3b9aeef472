// The welcome screen's key wait takes exactly one key, an extended key with
// both of its codes, and loads TESTCURV.FKT before it waits.
#include "control/welcome_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/pc.h"
#include "presenters/script/presenter.h"
#include "testkit/session.h"

namespace {

TEST(WelcomeScreen, OneKeyEndsTheWaitAndNothingOfItIsLeft) {
  struct Case {
    const char* id;
    platform::KeyEvent key;
  } cases[] = {
      {"letter", {30, 'a'}},   {"enter", {28, 13}},     {"esc", {1, 27}},         {"up", {72, 0}},
      {"f1", {59, 0}},         {"ctrl-end", {117, 0}},  {"ctrl-home", {119, 0}},  {"del", {83, 0}},
  };
  const std::filesystem::path home = std::filesystem::current_path();
  const std::string dir = testkit::MakeTempDir();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  testkit::WriteFile("TESTCURV.FKT", "1:SIN(X)\r\n2:COS(X)\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    script::ScriptPresenter script;
    auto pc = std::make_unique<platform::Pc>();
    platform::ResetPc(*pc, &script);
    auto state = std::make_unique<state::ProgramState>();
    state::InitTables(*state);
    platform::PushKey(*pc, c.key);
    platform::PushKey(*pc, {44, 'z'});
    control::ShowWelcome(*state, *pc);
    EXPECT_EQ(platform::ReadKey(*pc), 'z');
    EXPECT_FALSE(platform::KeyWaiting(*pc));
    EXPECT_EQ(state->FormulaCount, 2);
    EXPECT_EQ(state->Slots[1].FormulaText, "SIN(X)");
    EXPECT_EQ(state->Slots[2].FormulaText, "COS(X)");
  }
  std::filesystem::current_path(home);
  testkit::RemoveDir(dir);
}

}  // namespace
