#include "presenters/terminal/signals.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/files.h"
#include "platform/keyboard.h"

namespace terminal {

namespace {

constexpr int ResetBytesMax = 512;
// The handlers' own stack: a stack overflow leaves them none of the
// program's to run on.
constexpr size_t HandlerStackSize = 64 * 1024;
alignas(16) char HandlerStack[HandlerStackSize];

// What a handler may use to give the terminal back. Filled before the
// handlers can run and only read by them.
struct TerminalRescue {
  int InFd = -1;
  int OutFd = -1;
  bool HaveModes = false;
  termios Modes{};
  char Reset[ResetBytesMax] = {};
  volatile std::sig_atomic_t ResetLength = 0;
};
TerminalRescue Rescue;

void GiveTerminalBack() {
  // A save's new file that has not taken its place goes with the program.
  platform::RemovePendingFiles();
  if (Rescue.OutFd < 0) return;
  const char* p = Rescue.Reset;
  ssize_t left = Rescue.ResetLength;
  while (left > 0) {
    const ssize_t n = write(Rescue.OutFd, p, static_cast<size_t>(left));
    if (n <= 0) break;
    p += n;
    left -= n;
  }
  if (Rescue.HaveModes) tcsetattr(Rescue.InFd, TCSAFLUSH, &Rescue.Modes);
}

void OnBreak(int) { platform::BreakRequested = 1; }

void OnTermination(int sig) {
  GiveTerminalBack();
  _exit(128 + sig);
}

// Dies of the signal once its default action is back (the handler is
// reset on entry), with a core where that action leaves one.
void OnFatal(int sig) {
  GiveTerminalBack();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  _exit(128 + sig);  // only if the signal did not end the process
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallTerminalSignals(int inFd, int outFd) {
  Rescue.InFd = inFd;
  Rescue.OutFd = outFd;
  Rescue.HaveModes = tcgetattr(inFd, &Rescue.Modes) == 0;
  stack_t own{};
  own.ss_sp = HandlerStack;
  own.ss_size = HandlerStackSize;
  const int onStack = sigaltstack(&own, nullptr) == 0 ? SA_ONSTACK : 0;
  // No SA_RESTART for the break: it must wake the presenter's key wait.
  Install(SIGINT, OnBreak, 0);
  Install(SIGTERM, OnTermination, onStack);
  Install(SIGHUP, OnTermination, onStack);
  // Every other signal whose default action ends the process gives the
  // terminal back and then ends it as that action would (Ctrl+\ included).
  // SIGPIPE and SIGXFSZ are not among them: the program ignores them, so
  // that the write fails and is reported.
  const int fatal = SA_RESETHAND | SA_NODEFER | onStack;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGUSR1, SIGUSR2,
                  SIGALRM, SIGVTALRM, SIGPROF, SIGIO})
    Install(sig, OnFatal, fatal);
#ifdef __linux__
  for (int sig : {SIGPWR, SIGSTKFLT}) Install(sig, OnFatal, fatal);
#endif
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnFatal, fatal);
}

void SetTerminalResetBytes(const std::string& bytes) {
  const size_t n = bytes.size() < ResetBytesMax ? bytes.size() : ResetBytesMax;
  Rescue.ResetLength = 0;  // a handler meanwhile writes nothing half-prepared
  std::memcpy(Rescue.Reset, bytes.data(), n);
  Rescue.ResetLength = static_cast<std::sig_atomic_t>(n);
}

void RestoreSavedTtyModes() {
  if (Rescue.InFd >= 0 && Rescue.HaveModes) tcsetattr(Rescue.InFd, TCSAFLUSH, &Rescue.Modes);
}

void GiveTerminalBackNow() { GiveTerminalBack(); }

}  // namespace terminal
