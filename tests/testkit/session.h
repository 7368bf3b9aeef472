// Whole-program sessions for tests: KURVEX runs in a forked child on the
// script presenter, in a temporary directory of its own; the test reads its
// exit code, standard error, snapshots and files afterwards.
#pragma once
#include <string>
#include <vector>

#include "testkit/files.h"

namespace testkit {

struct SessionResult {
  int ExitCode = -1;                   // the child's exit code; 128 + signal when killed
  std::string Stderr;                  // what the program wrote on standard error
  std::string Dir;                     // the session's directory
  std::vector<std::string> Snapshots;  // file names in the order taken (snap-001.txt, ...)
  TempDir Owned{std::string()};        // the directory RunSession made, removed with the result
};

// Runs the program with the key script (see ParseKeyScript) in `dir`, which
// the caller keeps and removes; when `dir` is empty, in a new temporary
// directory that the result removes. `setUp`, when given, runs in the
// session's process first (to set a limit, say). A parse error fails the
// test.
SessionResult RunSession(const std::string& keys, std::string dir = "", void (*setUp)() = nullptr);

// The text of the last text-screen snapshot, or "" when there is none.
std::string LastTextSnapshot(const SessionResult& r);
std::string SnapshotText(const SessionResult& r, size_t index);  // 0-based

// Runs `command` in the shell; `output` gets what it wrote to standard
// output and standard error. Returns its exit code (-1 when it did not end
// by itself).
int RunShell(const std::string& command, std::string& output);

}  // namespace testkit
