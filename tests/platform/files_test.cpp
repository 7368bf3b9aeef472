// The PC's files at the edges: a test file is read only when it is a
// regular file, and never waited for; a file that is made but cannot take
// all its bytes is removed, while what is no regular file of the program's
// own is left alone; an open or write that blocks on a FIFO waits through a
// resize and ends only at a break.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/process_guard.h"
#include "testkit/bytes.h"

namespace {

// A fresh directory of the test's own, removed with the guard.
struct Scratch {
  std::string Path;
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kurvex-files.XXXXXX").string();
    if (mkdtemp(pattern.data())) Path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::string operator/(const std::string& name) const { return Path + "/" + name; }
};

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool Get(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  return true;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Runs `body` in a child process and returns its exit code (128 + the
// signal that ended it). A child that hangs is ended by its alarm.
template <typename Body>
int InChild(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr int ReadTrue = 1, ReadFalse = 2, ReadOther = 3;

TEST(PlatformFiles, OnlyARegularFileIsRead) {
  struct Case {
    const char* id;
    void (*make)(const std::string& path);
    int expected;  // ReadTrue: read, holding "1:X\r\n"
  } cases[] = {
      {"regular", [](const std::string& p) { Put(p, "1:X\r\n"); }, ReadTrue},
      {"link-to-a-regular-file",
       [](const std::string& p) {
         Put(p + ".real", "1:X\r\n");
         ASSERT_EQ(symlink((p + ".real").c_str(), p.c_str()), 0);
       },
       ReadTrue},
      {"missing", [](const std::string&) {}, ReadFalse},
      {"directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }, ReadFalse},
      // The open itself would wait for a writer.
      {"fifo-without-writer", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, ReadFalse},
      {"link-to-a-device-of-endless-bytes", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
       ReadFalse},
      {"link-to-the-terminal", [](const std::string& p) { ASSERT_EQ(symlink("/dev/tty", p.c_str()), 0); }, ReadFalse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Scratch dir;
    const std::string path = dir / "TESTCURV.FKT";
    c.make(path);
    const int got = InChild([&] {
      std::string bytes;
      if (!platform::ReadWholeFile(path, bytes, 1 << 20)) return ReadFalse;
      return bytes == "1:X\r\n" ? ReadTrue : ReadOther;
    });
    EXPECT_EQ(got, c.expected);
  }
}

// A FIFO whose writer stays open holds a formula, and would hold up every
// read after it.
TEST(PlatformFiles, AFifoWithAWriterIsNotWaitedFor) {
  const Scratch dir;
  const std::string path = dir / "TESTCURV.FKT";
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);  // a FIFO's both ends at once
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "1:X\r\n", 5), 5);
  const int got = InChild([&] {
    std::string bytes;
    return platform::ReadWholeFile(path, bytes, 1 << 20) ? ReadTrue : ReadFalse;
  });
  close(writer);
  EXPECT_EQ(got, ReadFalse);
}

// A file made anew whose bytes do not all fit (a file-size limit) is
// removed; what the program did not make, or cannot be its half file, stays.
TEST(PlatformFiles, AHalfMadeRegularFileIsRemoved) {
  const std::string data = testkit::PatternBytes(5000);
  struct Case {
    const char* id;
    void (*make)(const std::string& path);  // what is at the name before
    int (*write)(const std::string& path, const std::string& data);
    int err;
    bool stays;
  } cases[] = {
      {"new-file-cut-short", [](const std::string&) {},
       [](const std::string& p, const std::string& d) {
         return platform::CreateByteFile(p, reinterpret_cast<const uint8_t*>(d.data()), d.size());
       },
       EFBIG, false},
      {"old-file-replaced-and-cut-short", [](const std::string& p) { Put(p, "old"); },
       [](const std::string& p, const std::string& d) {
         return platform::CreateByteFile(p, reinterpret_cast<const uint8_t*>(d.data()), d.size());
       },
       EFBIG, false},
      {"fits", [](const std::string&) {},
       [](const std::string& p, const std::string& d) {
         return platform::CreateByteFile(p, reinterpret_cast<const uint8_t*>(d.data()), 4096);
       },
       0, true},
      // The open fails (no descriptor left): the old file was never touched.
      {"old-file-not-opened", [](const std::string& p) { Put(p, "old"); },
       [](const std::string& p, const std::string& d) {
         const rlimit none{0, 0};
         if (setrlimit(RLIMIT_NOFILE, &none) != 0) return 121;
         return platform::CreateByteFile(p, reinterpret_cast<const uint8_t*>(d.data()), d.size());
       },
       EMFILE, true},
      // The file holds earlier pieces: whoever appends decides.
      {"append-cut-short", [](const std::string& p) { Put(p, std::string(2048, 'a')); },
       [](const std::string& p, const std::string& d) {
         return platform::AppendByteFile(p, reinterpret_cast<const uint8_t*>(d.data()), d.size());
       },
       EFBIG, true},
      // The user's link stays; only a file of the name itself is removed.
      {"link-to-a-file-cut-short",
       [](const std::string& p) { ASSERT_EQ(symlink((p + ".real").c_str(), p.c_str()), 0); },
       [](const std::string& p, const std::string& d) {
         return platform::CreateByteFile(p, reinterpret_cast<const uint8_t*>(d.data()), d.size());
       },
       EFBIG, true},
      {"device", [](const std::string& p) { ASSERT_EQ(symlink("/dev/full", p.c_str()), 0); },
       [](const std::string& p, const std::string& d) {
         return platform::CreateByteFile(p, reinterpret_cast<const uint8_t*>(d.data()), d.size());
       },
       ENOSPC, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Scratch dir;
    const std::string path = dir / "CURVES01.HGL";
    c.make(path);
    const int err = InChild([&] {
      platform::IgnoreWriteSignals();
      const rlimit limit{4096, 4096};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 121;
      return c.write(path, data);
    });
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(Exists(path), c.stays);
  }
  // What fits is written whole.
  const Scratch dir;
  std::string bytes;
  ASSERT_EQ(InChild([&] {
              return platform::CreateByteFile(dir / "F", reinterpret_cast<const uint8_t*>(data.data()), data.size());
            }),
            0);
  ASSERT_TRUE(Get(dir / "F", bytes));
  EXPECT_TRUE(bytes == data);
}

// The child's view of the signals, as the terminal installs them: the
// break only sets the flag; a resize, like ncurses' own handler, is
// noted; neither restarts what it interrupts.
volatile std::sig_atomic_t Resizes = 0;
void OnBreak(int) { platform::BreakRequested = 1; }
void OnResize(int) { Resizes = Resizes + 1; }

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

// Waits until the process sits in the system call (openat, write); where
// the system does not say, a moment is given.
bool BlockedIn(pid_t pid, long call) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(path);
    long now = -1;
    if (!(in >> now)) {
      usleep(300000);
      return true;
    }
    if (now == call) return true;
    usleep(10000);
  }
  return false;
}

struct Outcome {
  int Err = -1;
  int Resizes = -1;
};

TEST(PlatformFiles, ABlockedOpenOrWriteWaitsThroughAResizeAndEndsAtABreak) {
  constexpr size_t Size = size_t{1} << 20;  // far beyond what the pipe holds
  struct Case {
    const char* id;
    bool readerOpensFirst;  // the open goes through, the write blocks
    bool breakAtTheEnd;     // else the reader reads everything
  } cases[] = {
      {"open-then-break", false, true},
      {"open-then-reader", false, false},
      {"write-then-break", true, true},
      {"write-then-reader", true, false},
  };
  const std::string data = testkit::PatternBytes(Size);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Scratch dir;
    const std::string fifo = dir / "CURVES01.HGL";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
      alarm(20);
      close(report[0]);
      Install(SIGINT, OnBreak);
      Install(SIGWINCH, OnResize);
      Outcome out;
      out.Err = platform::CreateByteFile(fifo, reinterpret_cast<const uint8_t*>(data.data()), data.size());
      out.Resizes = Resizes;
      if (write(report[1], &out, sizeof out) != sizeof out) _exit(1);
      _exit(0);
    }
    close(report[1]);
    int reader = -1;
    if (c.readerOpensFirst) reader = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    const long call = c.readerOpensFirst ? SYS_write : SYS_openat;
    ASSERT_TRUE(BlockedIn(child, call));
    kill(child, SIGWINCH);
    usleep(100000);
    ASSERT_TRUE(BlockedIn(child, call)) << "the resize ended the wait";
    std::string got;
    if (c.breakAtTheEnd) {
      kill(child, SIGINT);
    } else {
      if (reader < 0) reader = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
      char buf[65536];
      for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    }
    Outcome out;
    const bool reported = read(report[0], &out, sizeof out) == sizeof out;
    close(report[0]);
    if (reader >= 0) close(reader);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(reported) << "the child ended with " << status;
    EXPECT_EQ(out.Resizes, 1);
    EXPECT_EQ(out.Err, c.breakAtTheEnd ? EINTR : 0);
    if (!c.breakAtTheEnd) {
      EXPECT_TRUE(got == data) << got.size() << " bytes read";
    }
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left alone";
  }
}

}  // namespace
