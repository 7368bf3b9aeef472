/*
 * RunSession parses the keys in the test process, forks, and lets the child run the program while
 * the parent waits. The two share only the session directory, from which the parent then collects
 * standard error and the snapshot names. The snapshot readers open those files on demand, so the
 * directory must still exist when they are called.
 */
#include "testkit/session.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "control/main_loop.h"
#include "testkit/pc_fixture.h"

namespace testkit {

SessionResult RunSession(const std::string& keys, std::string dir, void (*setUp)()) {
  SessionResult result;
  std::vector<platform::KeyEvent> events;
  std::string error;
  if (!script::ParseKeyScript(keys, events, error)) {
    ADD_FAILURE() << "bad key script: " << error;
    return result;
  }
  if (dir.empty()) dir = result.Owned.Path = MakeTempDir();
  result.Dir = dir;
  // Empties the stdio buffers before the fork; otherwise the child would hold a copy of pending
  // output and could write it twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // _exit skips the exit handlers and buffers inherited from the test process.
    if (chdir(dir.c_str()) != 0) _exit(120);
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    if (setUp) setUp();
    // Static: stays reachable until the program ends the child, so a leak
    // check at its end sees nothing of it.
    static PcFixture kit;
    kit.Script.Keys = events;
    kit.Script.SnapshotDir = dir;
    control::RunKurvex(*kit.Pc);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by signal 9 gives 137.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ReadFile(dir + "/stderr.txt", result.Stderr);
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.rfind("snap-", 0) == 0) result.Snapshots.push_back(name);
    }
    closedir(d);
  }
  // readdir promises no order; the zero-padded numbers make name order the order taken, snap-002
  // before snap-010.
  std::sort(result.Snapshots.begin(), result.Snapshots.end());
  return result;
}

std::string SnapshotText(const SessionResult& r, size_t index) {
  std::string text;
  if (index < r.Snapshots.size()) ReadFile(r.Dir + "/" + r.Snapshots[index], text);
  return text;
}

std::string LastTextSnapshot(const SessionResult& r) {
  // Counts down from the last index; with no snapshots the loop ends at once.
  for (size_t i = r.Snapshots.size(); i-- > 0;)
    if (r.Snapshots[i].size() > 4 && r.Snapshots[i].compare(r.Snapshots[i].size() - 4, 4, ".txt") == 0)
      return SnapshotText(r, i);
  return "";
}

int RunShell(const std::string& command, std::string& output) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  output.clear();
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testkit
