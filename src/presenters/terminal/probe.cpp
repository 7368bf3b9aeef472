#include "presenters/terminal/probe.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/write_all.h"
#include "presenters/terminal/tmux_passthrough.h"

namespace terminal {

namespace {

// A 1 x 1 RGB image, only queried (a=q), never shown; the largest sixel
// image (XTSMGRAPHICS, read).
constexpr char PictureQueries[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[?2;1;0S";
// A 24-bit ink set, the SGR the terminal then keeps asked back, the ink
// reset; and whether RGB or Tc are among its capabilities.
constexpr char ColourQueries[] = "\x1b[0m\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m\x1bP+q524742;5463\x1b\\";
constexpr char Attributes[] = "\x1b[c";

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

// TERM names the multiplexer also where its variables do not reach, as in
// an ssh session started inside it.
bool InMultiplexer() {
  const char* term = std::getenv("TERM");
  const bool named = term && (std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0);
  return named || Set("TMUX") || Set("STY");
}

std::string ProbeQueries(const ProbeQuestions& q) {
  std::string bytes;
  if (!q.Pictures && !q.Colours && !q.Palette) return bytes;
  // The device attributes of the terminal around tmux, not tmux's own,
  // end the wait.
  if (q.Multiplexer && q.Passthrough && q.Pictures) return ThroughTmux(std::string(PictureQueries) + Attributes);
  if (!q.Multiplexer) {
    if (q.Pictures) bytes += PictureQueries;
    if (q.Colours) bytes += ColourQueries;
    if (q.Palette)
      for (int n = 0; n < 16; ++n) {
        bytes += "\x1b]4;";
        bytes += std::to_string(n);
        bytes += ";?\x1b\\";
      }
  }
  bytes += Attributes;
  return bytes;
}

ProbeReply ProbeTerminal(int inFd, int outFd, const std::string& queries, int waitMs, size_t most,
                         std::string& answer) {
  ProbeReply reply{false, false, false, 0, 0, false, false, 0, {}};
  answer.clear();
  termios saved;
  if (tcgetattr(inFd, &saved) != 0) return reply;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(inFd, TCSANOW, &quiet) != 0) return reply;
  if (platform::WriteAll(outFd, queries.data(), queries.size()) == 0) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
    while (!reply.AttributesSeen && answer.size() < most) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{inFd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;  // a signal or the time is up
      char buf[256];
      const size_t room = most - answer.size();
      const ssize_t n = read(inFd, buf, room < sizeof buf ? room : sizeof buf);
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
      reply = ScanProbeReply(answer);
    }
  }
  tcsetattr(inFd, TCSANOW, &saved);
  return reply;
}

}  // namespace terminal
