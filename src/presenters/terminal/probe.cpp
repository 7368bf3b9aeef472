#include "presenters/terminal/probe.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace terminal {

namespace {

// A 1 x 1 RGB image, only queried (a=q), never shown; then DA1.
constexpr char ProbeQueries[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

ProbeReply ProbeTerminal(int inFd, int outFd, int waitMs) {
  ProbeReply reply{false, false, false};
  termios saved;
  if (tcgetattr(inFd, &saved) != 0) return reply;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(inFd, TCSANOW, &quiet) != 0) return reply;
  std::string answer;
  if (WriteAll(outFd, ProbeQueries, sizeof ProbeQueries - 1)) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
    while (!reply.AttributesSeen) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{inFd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;  // a signal or the time is up
      char buf[256];
      const ssize_t n = read(inFd, buf, sizeof buf);
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
      reply = ScanProbeReply(answer);
    }
  }
  tcsetattr(inFd, TCSANOW, &saved);
  return reply;
}

}  // namespace terminal
