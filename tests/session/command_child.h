// The command line run as the entry point runs it with arguments, in a
// forked child inside `dir`, with no terminal and no display; its standard
// output and error are kept outside `dir`, so that what the run leaves in
// `dir` is only what it wrote there.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/command_run.h"
#include "platform/pc.h"
#include "platform/process_guard.h"
#include "testkit/files.h"

namespace sessiontest {

struct CommandRun {
  int ExitCode = -1;  // 128 + the signal that ended it
  std::string Stdout, Stderr;
};

// `setUp`, when given, runs in the child first (a limit, say).
inline CommandRun RunCommandLine(const std::string& dir, const std::vector<std::string>& args,
                                 void (*setUp)() = nullptr) {
  const testkit::TempDir io;
  const std::string out = io.Path + "/stdout", err = io.Path + "/stderr";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(dir.c_str()) != 0 || in < 0 || o < 0 || e < 0) _exit(120);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("TERM");
    if (setUp) setUp();
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    static platform::Pc pc;  // static: reachable until the program ends the child
    platform::GuardProcess(pc);
    platform::ResetPc(pc, nullptr);
    control::RunCommand(static_cast<int>(argv.size()), argv.data(), pc);
  }
  int status = 0;
  waitpid(child, &status, 0);
  CommandRun r;
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  testkit::ReadFile(out, r.Stdout);
  testkit::ReadFile(err, r.Stderr);
  return r;
}

}  // namespace sessiontest
