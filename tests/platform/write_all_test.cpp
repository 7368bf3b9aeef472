// Writing a whole buffer: every byte arrives in order through partial
// writes and through writes a signal interrupts, and a failure comes back
// as the system's error number.
#include "platform/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "testkit/bytes.h"

namespace {

// Bytes of every value from a fixed generator.
std::vector<uint8_t> Pattern(size_t size) {
  const std::string bytes = testkit::PatternBytes(size);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

volatile std::sig_atomic_t Alarms = 0;
void OnAlarm(int) { Alarms = Alarms + 1; }

// A reader in a child process: waits `delayMs`, then reads the pipe to its
// end and ends with 0 when it got exactly `expected`.
pid_t StartReader(int readFd, int writeFd, const std::vector<uint8_t>& expected, int delayMs) {
  const pid_t child = fork();
  if (child != 0) return child;
  close(writeFd);
  timespec delay{0, delayMs * 1000000L};
  while (nanosleep(&delay, &delay) != 0) {
  }
  std::vector<uint8_t> got;
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = read(readFd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.insert(got.end(), buf, buf + n);
  }
  _exit(got == expected ? 0 : 1);
}

TEST(WriteAll, EveryByteArrivesThroughPartialAndInterruptedWrites) {
  struct Case {
    const char* id;
    size_t size;
    bool pipeFullFirst;  // the write starts blocked, so the first signal interrupts it
  } cases[] = {
      {"larger-than-the-pipe", size_t{4} << 20, false},
      {"blocked-and-interrupted", size_t{1} << 20, true},
  };
  struct sigaction alarm {
  }, saved{};
  alarm.sa_handler = OnAlarm;  // no SA_RESTART: a blocked write returns EINTR
  sigemptyset(&alarm.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &alarm, &saved), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<uint8_t> prefix;
    if (c.pipeFullFirst) {
      ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
      const uint8_t filler[4096] = {};
      for (ssize_t n = 0; (n = write(fds[1], filler, sizeof filler)) > 0;)
        prefix.insert(prefix.end(), filler, filler + n);
      ASSERT_EQ(errno, EAGAIN);
      ASSERT_EQ(fcntl(fds[1], F_SETFL, 0), 0);
    }
    const std::vector<uint8_t> data = Pattern(c.size);
    std::vector<uint8_t> expected = prefix;
    expected.insert(expected.end(), data.begin(), data.end());
    const pid_t reader = StartReader(fds[0], fds[1], expected, c.pipeFullFirst ? 100 : 0);
    close(fds[0]);
    Alarms = 0;
    itimerval every{{0, 2000}, {0, 2000}}, off{};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);
    const int err = platform::WriteAll(fds[1], data.data(), data.size());
    setitimer(ITIMER_REAL, &off, nullptr);
    close(fds[1]);
    EXPECT_EQ(err, 0);
    int status = -1;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader got other bytes";
    if (c.pipeFullFirst) {
      EXPECT_GT(Alarms, 0) << "no signal reached the blocked write";
    }
  }
  sigaction(SIGALRM, &saved, nullptr);
}

TEST(WriteAll, FailuresGiveTheErrorNumber) {
  struct Case {
    const char* id;
    int (*open)();
    int err;
  } cases[] = {
      {"full-disk", [] { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); }, ENOSPC},
      {"reader-gone",
       [] {
         int fds[2];
         if (pipe(fds) != 0) return -1;
         close(fds[0]);
         return fds[1];
       },
       EPIPE},
      {"read-only", [] { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }, EBADF},
  };
  void (*savedPipe)(int) = std::signal(SIGPIPE, SIG_IGN);
  const std::vector<uint8_t> data = Pattern(10000);
  for (const Case& c : cases) {
    const int fd = c.open();
    ASSERT_GE(fd, 0) << c.id;
    EXPECT_EQ(platform::WriteAll(fd, data.data(), data.size()), c.err) << c.id;
    close(fd);
  }
  EXPECT_EQ(platform::WriteAll(-1, data.data(), data.size()), EBADF) << "closed";
  EXPECT_EQ(platform::WriteAll(-1, data.data(), 0), 0) << "nothing to write";
  std::signal(SIGPIPE, savedPipe);
}

}  // namespace
