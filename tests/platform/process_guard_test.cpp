// The process as the entry point sets it up: a write into a pipe nobody
// reads or beyond the file-size limit fails with its error number instead
// of killing the program, and memory that runs out ends the program with
// the display given back first, then the message, exit code ENOMEM.
#include "platform/process_guard.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>

#include "platform/pc.h"
#include "platform/write_all.h"

namespace {

// Runs `body` in a child process with standard error in a pipe; returns
// the exit code (128 + the signal that ended it) and what it wrote there.
template <typename Body>
int InChild(Body body, std::string& stderrText) {
  int err[2];
  if (pipe(err) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);
    close(err[0]);
    dup2(err[1], 2);
    _exit(body());
  }
  close(err[1]);
  char buf[4096];
  stderrText.clear();
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) stderrText.append(buf, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ProcessGuard, WritesThatWouldKillTheProgramFailWithTheirErrorNumber) {
  struct Case {
    const char* id;
    int (*write)();
    int err;
  } cases[] = {
      {"pipe-without-reader",
       [] {
         int fds[2];
         if (pipe(fds) != 0) return 121;
         close(fds[0]);
         return platform::WriteAll(fds[1], "x", 1);
       },
       EPIPE},
      {"beyond-the-file-size-limit",
       [] {
         const rlimit limit{0, 0};
         if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 121;
         FILE* f = std::tmpfile();
         return f ? platform::WriteAll(fileno(f), "x", 1) : 122;
       },
       EFBIG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    for (const bool guard : {false, true}) {
      std::string stderrText;
      const int code = InChild(
          [&] {
            std::signal(SIGPIPE, SIG_DFL);
            std::signal(SIGXFSZ, SIG_DFL);
            static platform::Pc pc;  // static: reachable until the child ends
            if (guard) platform::GuardProcess(pc);
            return c.write();
          },
          stderrText);
      if (guard) {
        EXPECT_EQ(code, c.err);
      } else {
        EXPECT_GT(code, 128) << "without the guard the signal ends the process";
      }
    }
  }
}

// A presenter that shows nothing and tells when it gives the display back.
struct Witness final : platform::Presenter {
  void WaitForKeys(platform::Pc&) override {}
  void Shutdown(platform::Pc&, int exitCode) override { std::fprintf(stderr, "shut down %d\n", exitCode); }
};

const char* const NoMemoryEnd = "shut down 12\nKURVEX: ikke hukommelse nok\n";

int GuardedChild(int (*body)()) {
  static Witness shown;
  static platform::Pc pc;
  pc.Show = &shown;
  platform::GuardProcess(pc);
  return body();
}

// The handler operator new calls when it finds no memory.
TEST(ProcessGuard, NoMemoryEndsTheProgramAfterTheDisplayIsGivenBack) {
  std::string stderrText;
  const int code = InChild(
      [] {
        return GuardedChild([] {
          std::get_new_handler()();
          return 0;
        });
      },
      stderrText);
  EXPECT_EQ(code, ENOMEM);
  EXPECT_EQ(stderrText, NoMemoryEnd);
}

#if defined(__SANITIZE_ADDRESS__)
#define KX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_ASAN 1
#endif
#endif

// A real allocation that cannot be served under an address-space limit.
// (The sanitizer's allocator reports such a failure itself.)
TEST(ProcessGuard, AnAllocationBeyondTheAddressSpaceLimitEndsTheProgram) {
#ifdef KX_ASAN
  GTEST_SKIP() << "the address sanitizer ends the process on its own";
#else
  std::string stderrText;
  const int code = InChild(
      [] {
        return GuardedChild([] {
          long pages = 0;
          std::ifstream("/proc/self/statm") >> pages;
          const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
          const rlim_t room = used + (rlim_t{64} << 20);
          const rlimit limit{room, room};
          if (setrlimit(RLIMIT_AS, &limit) != 0) return 121;
          volatile char* big = new char[size_t{1} << 30];
          big[0] = 1;
          return 0;
        });
      },
      stderrText);
  EXPECT_EQ(code, ENOMEM);
  EXPECT_EQ(stderrText, NoMemoryEnd);
#endif
}

}  // namespace
