// Key sequences that drive the whole program on the script presenter.
// Each input runs KURVEX in a forked child inside a temporary directory of
// its own; a child that dies of a signal or a sanitizer report (exit code 1,
// or 23 for a leak) traps the parent, so the input is kept as a crash.
//
// The fuzzer types file names too. A key "/" is dropped, so every name the
// program opens stays inside the child's directory.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "control/main_loop.h"
#include "platform/pc.h"
#include "platform/script_presenter.h"
#include "testkit/session.h"

namespace {

// The keys a user can press, as the presenters deliver them.
constexpr platform::KeyEvent ExtendedKeys[] = {
    {28, 13}, {14, 8}, {14, 127}, {1, 27}, {15, 9}, {71, 0}, {72, 0}, {73, 0}, {75, 0},  {77, 0},  {79, 0},
    {80, 0},  {81, 0}, {82, 0},   {83, 0}, {59, 0}, {60, 0}, {68, 0}, {119, 0}, {117, 0}, {127, 0}, {50, 13},
};
constexpr size_t MaxKeys = 4000;

// Bytes to keys: a byte below 0x20 picks a named key, 0xFF a break, every
// other byte is typed as that code page 865 character.
std::vector<platform::KeyEvent> KeysFrom(const uint8_t* data, size_t size) {
  std::vector<platform::KeyEvent> keys;
  for (size_t i = 0; i < size && keys.size() < MaxKeys; ++i) {
    const uint8_t b = data[i];
    if (b == '/') continue;
    if (b < 0x20)
      keys.push_back(ExtendedKeys[b % (sizeof ExtendedKeys / sizeof ExtendedKeys[0])]);
    else if (b == 0xFF)
      keys.push_back(platform::BreakKey);
    else
      keys.push_back(platform::KeyEvent{0, b});
  }
  return keys;
}

// The child ends at once when the program ends: exit() would run the
// fuzzer's own exit hook inside the child and report a false crash.
struct ChildPresenter final : platform::Presenter {
  platform::ScriptPresenter Script;
  void WaitForKeys(platform::Pc& pc) override { Script.WaitForKeys(pc); }
  void Shutdown(platform::Pc&, int exitCode) override { _exit(exitCode); }
};

// The children's directory, made once and removed when the fuzzer ends.
std::string ChildDir;

void RemoveChildDir() { testkit::RemoveDir(ChildDir); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ChildDir = testkit::MakeTempDir();
  if (ChildDir.empty()) std::abort();
  std::atexit(RemoveChildDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = ChildDir;
  std::vector<platform::KeyEvent> keys = KeysFrom(data, size);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    // A fresh directory for every input: nothing one input wrote is seen by the next.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove_all(entry, ec);
    platform::BreakRequested = 0;
    auto* presenter = new ChildPresenter;
    presenter->Script.Keys = keys;
    presenter->Script.BreakAtEnd = true;  // a script that runs out ends like Ctrl+C
    static platform::Pc pc;
    platform::ResetPc(pc, presenter);
    control::RunKurvex(pc);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) __builtin_trap();
  const int code = WEXITSTATUS(status);
  if (code == 1 || code == 23 || code == 120) __builtin_trap();
  return 0;
}
