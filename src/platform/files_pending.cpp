// The new files of saves not yet complete, by path, in a fixed table that
// a signal handler may read: a signal that ends the program removes them,
// as every other end of the program does.
#include "platform/files_pending.h"

#include "platform/files.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr int PendingMax = 4;            // a formula file and a plot file, and room
constexpr size_t PendingPathMax = 4096;  // PATH_MAX of the system, ended by its NUL

struct PendingFile {
  volatile std::sig_atomic_t Used;
  char Path[PendingPathMax];
};
PendingFile Pending[PendingMax];
bool EndsGuarded = false;

#ifndef __wasi__
// The signals that end the program from outside while a save is written.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A signal whose own action ends the process: the new files go first, then
// the signal ends the process as it would have (SA_RESETHAND gave its
// default action back, SA_NODEFER lets the raise through at once).
void OnEndingSignal(int sig) {
  RemovePendingFiles();
  raise(sig);
}
#endif

void RemoveAtExit() { RemovePendingFiles(); }

// Once, at the first pending file: every end by exit() removes the new
// files, and of the ending signals each that still has its default action
// (no presenter took it) removes them before it ends the process.
void GuardEnds() {
  if (EndsGuarded) return;
  EndsGuarded = true;
  std::atexit(RemoveAtExit);
#ifndef __wasi__
  for (int sig : EndingSignals) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO)) continue;
    struct sigaction sa {};
    sa.sa_handler = OnEndingSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(sig, &sa, nullptr);
  }
#endif
}

}  // namespace

#ifdef __wasi__
void BlockEndingSignals(SignalMask& before) { before = 0; }
void RestoreSignals(const SignalMask&) {}
#else
void BlockEndingSignals(SignalMask& before) {
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : EndingSignals) sigaddset(&ending, sig);
  sigprocmask(SIG_BLOCK, &ending, &before);
}

void RestoreSignals(const SignalMask& before) { sigprocmask(SIG_SETMASK, &before, nullptr); }
#endif

int AddPendingFile(const std::string& path) {
  GuardEnds();
  if (path.size() >= PendingPathMax) return -1;
  for (int i = 0; i < PendingMax; ++i)
    if (!Pending[i].Used) {
      std::memcpy(Pending[i].Path, path.c_str(), path.size() + 1);
      Pending[i].Used = 1;
      return i;
    }
  return -1;
}

void DropPendingFile(int place) {
  if (place >= 0 && place < PendingMax) Pending[place].Used = 0;
}

void RemovePendingFiles() {
  for (PendingFile& p : Pending)
    if (p.Used) {
      unlink(p.Path);
      p.Used = 0;
    }
}

}  // namespace platform
