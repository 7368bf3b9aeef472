/*
 * Finds out whether tmux hands wrapped sequences on to the terminal around it, and does the
 * wrapping. TmuxPassesPictures runs the tmux client through TmuxSays and compares what it prints;
 * ThroughTmux and PutThroughTmux build the same envelope, one as a string, the other straight into
 * a TtyOut.
 */
#include "presenters/terminal/tmux_passthrough.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace terminal {

namespace {

constexpr int AskWaitMs = 200;
constexpr char Wrapped[] = "\x1bPtmux;";
constexpr char WrapEnd[] = "\x1b\\";

// What `tmux ARGS` prints, "" when it fails or takes too long.
std::string TmuxSays(const char* const* args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = -1;
  const bool started = posix_spawnp(&child, "tmux", &actions, nullptr, const_cast<char* const*>(args), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The child must hold the only write end, or the read below would never see the end of its
  // output.
  close(out[1]);
  std::string said;
  using Clock = std::chrono::steady_clock;
  // One deadline for the whole answer: each poll gets only the time left.
  const auto until = Clock::now() + std::chrono::milliseconds(AskWaitMs);
  while (started) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd p{out[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
      kill(child, SIGKILL);  // too slow: no passthrough
      said.clear();
      break;
    }
    char buf[256];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    said.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  // Also collects a child that was killed above, so that no zombie stays.
  if (started) waitpid(child, &status, 0);
  return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "";
}

}  // namespace

bool TmuxPassesPictures() {
  const char* tmux = std::getenv("TMUX");
  const char* pane = std::getenv("TMUX_PANE");
  if (!tmux || !*tmux || !pane || !*pane) return false;
  const char* args[] = {"tmux", "show-options",    "-Apqv", "-t", pane, "allow-passthrough",
                        ";",    "display-message", "-p",    "-t", pane, "#{pane_top},#{pane_left}",
                        nullptr};
  const std::string said = TmuxSays(args);
  // Both lines must match: the option is on, and the pane starts at row 0, column 0. A pane right
  // of a split, say "0,81", gives false.
  return said == "on\n0,0\n" || said == "all\n0,0\n";
}

std::string ThroughTmux(const std::string& bytes) {
  std::string wrapped = Wrapped;
  for (char c : bytes) {
    if (c == '\x1b') wrapped += '\x1b';
    wrapped += c;
  }
  return wrapped + WrapEnd;
}

void PutThroughTmux(TtyOut& out, const char* bytes, size_t size) {
  Put(out, Wrapped);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\x1b') PutChar(out, '\x1b');
    PutChar(out, bytes[i]);
  }
  Put(out, WrapEnd);
}

}  // namespace terminal
