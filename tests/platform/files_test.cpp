// The PC's files at the edges: a test file is read only when it is a
// regular file, and never waited for; a save is whole or not at all (a new
// file beside the old one, renamed over it once complete, removed by a
// failure or a signal), written in place where a rename cannot serve; an
// open or write that blocks on a FIFO waits through a resize and ends only
// at a break.
#include "platform/files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

[[maybe_unused]] bool Exists(const std::string& path) {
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

// A whole save of one file, as the program makes it: opened (the way
// settled), written, closed and put in its place; abandoned on a failure.
int SaveWhole(const std::string& path, const std::string& data) {
  platform::SaveFile f{};
  platform::StartSaveFile(f, path, false);
  int err = platform::OpenSaveFile(f);
  if (err == 0) err = platform::WriteSavePiece(f, reinterpret_cast<const uint8_t*>(data.data()), data.size());
  if (err == 0) err = platform::CloseSaveFile(f);
  platform::SaveFile* const files[] = {&f};
  int failed = -1;
  if (err == 0) err = platform::ReplaceSaveFiles(files, 1, failed);
  if (err != 0) platform::AbandonSaveFile(f);
  return err;
}

// The names in a directory, sorted, and what each is.
std::string Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string all;
  for (const std::string& n : names) all += n + (std::filesystem::is_symlink(dir + "/" + n) ? "@ " : " ");
  return all;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A save is whole or not at all: what does not fit leaves the old file as
// it was and no other file; what fits replaces it whole, through a link
// the file the link points to, with the old file's permission bits.
TEST(PlatformFiles, ASaveIsWholeOrNotAtAll) {
  const std::string data = testkit::PatternBytes(5000);
  struct Case {
    const char* id;
    void (*make)(const std::string& path);  // what is at the name before
    size_t size;                            // of the data saved
    int err;
    const char* listing;  // the directory afterwards
    const char* target;   // the file that holds the result
    const char* holds;    // "old", "new" or "" (none)
  } cases[] = {
      {"new-file-cut-short", [](const std::string&) {}, 5000, EFBIG, "", "P", ""},
      {"new-file-fits", [](const std::string&) {}, 4096, 0, "P ", "P", "new"},
      {"old-file-cut-short", [](const std::string& p) { Put(p, "old"); }, 5000, EFBIG, "P ", "P", "old"},
      {"old-file-replaced", [](const std::string& p) { Put(p, "old"); }, 4096, 0, "P ", "P", "new"},
      // The open fails (no descriptor left): the old file was never touched.
      {"no-descriptor-left",
       [](const std::string& p) {
         Put(p, "old");
         const rlimit none{0, 0};
         ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
       },
       5000, EMFILE, "P ", "P", "old"},
      {"link-to-a-file-cut-short",
       [](const std::string& p) {
         Put(p + ".real", "old");
         ASSERT_EQ(symlink("P.real", p.c_str()), 0);
       },
       5000, EFBIG, "P@ P.real ", "P.real", "old"},
      {"link-to-a-file-replaced",
       [](const std::string& p) {
         Put(p + ".real", "old");
         ASSERT_EQ(symlink("P.real", p.c_str()), 0);
       },
       4096, 0, "P@ P.real ", "P.real", "new"},
      {"link-to-a-link-to-a-new-file",
       [](const std::string& p) {
         ASSERT_EQ(symlink("P.link", p.c_str()), 0);
         ASSERT_EQ(symlink("P.real", (p + ".link").c_str()), 0);
       },
       4096, 0, "P@ P.link@ P.real ", "P.real", "new"},
      {"device", [](const std::string& p) { ASSERT_EQ(symlink("/dev/full", p.c_str()), 0); }, 5000, ENOSPC, "P@ ", "",
       ""},
      {"directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }, 10, EISDIR, "P ", "", ""},
      // The name is F/P, with F a regular file.
      {"under-a-regular-file", [](const std::string& p) { Put(p.substr(0, p.size() - 1) + "F", "x"); }, 10, ENOTDIR,
       "F ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Scratch dir;
    std::string path = dir / "P";
    if (std::string(c.id) == "under-a-regular-file") path = dir / "F/P";
    const std::string piece = data.substr(0, c.size);
    const int err = InChild([&] {
      platform::IgnoreWriteSignals();
      c.make(dir / "P");
      const rlimit limit{4096, 4096};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 121;
      return SaveWhole(path, piece);
    });
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(Listing(dir.Path), c.listing);
    std::string bytes;
    if (*c.holds) {
      ASSERT_TRUE(Get(dir / c.target, bytes));
      EXPECT_TRUE(bytes == (std::string(c.holds) == "old" ? "old" : piece)) << bytes.size() << " bytes";
    }
  }
}

TEST(PlatformFiles, TheNewFileKeepsTheOldOnesPermissionBits) {
  const Scratch dir;
  Put(dir / "P", "old");
  ASSERT_EQ(chmod((dir / "P").c_str(), 0640), 0);
  ASSERT_EQ(InChild([&] { return SaveWhole(dir / "P", "new"); }), 0);
  EXPECT_EQ(ModeOf(dir / "P"), 0640u);
  // A file made anew gets what the process' mask leaves of 0666.
  ASSERT_EQ(InChild([&] {
              umask(027);
              return SaveWhole(dir / "N", "new");
            }),
            0);
  EXPECT_EQ(ModeOf(dir / "N"), 0640u);
}

// A file with another hard link is written in place, so that the other
// name sees the new drawing too (a rename would leave it the old one).
TEST(PlatformFiles, AFileWithOtherHardLinksIsWrittenInPlace) {
  const Scratch dir;
  Put(dir / "P", "an old drawing, longer than the new");
  ASSERT_EQ(link((dir / "P").c_str(), (dir / "Q").c_str()), 0);
  ASSERT_EQ(InChild([&] { return SaveWhole(dir / "P", "new"); }), 0);
  std::string p, q;
  ASSERT_TRUE(Get(dir / "P", p));
  ASSERT_TRUE(Get(dir / "Q", q));
  EXPECT_EQ(p, "new");
  EXPECT_EQ(q, "new");
  EXPECT_EQ(Listing(dir.Path), "P Q ");
}

// As a user without root's rights (the process drops them when it has
// them): a write-protected file fails with EACCES and stays as it was; a
// writable file in a directory that may not be written is written in
// place, as no new file can be made beside it.
TEST(PlatformFiles, WhatMayNotBeWrittenFailsAndADirectoryNotWritableIsWrittenInPlace) {
  const Scratch dir;
  const uid_t user = geteuid() == 0 ? 65534 : geteuid();
  const gid_t group = geteuid() == 0 ? 65534 : getegid();
  Put(dir / "PROTECTED", "old");
  Put(dir / "WRITABLE", "old");
  ASSERT_EQ(chown((dir / "PROTECTED").c_str(), user, group), 0);
  ASSERT_EQ(chown((dir / "WRITABLE").c_str(), user, group), 0);
  ASSERT_EQ(chmod((dir / "PROTECTED").c_str(), 0444), 0);
  ASSERT_EQ(chmod((dir / "WRITABLE").c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir.Path.c_str(), 0555), 0);  // nobody may make a file in it but root
  auto asUser = [&](const std::string& name) {
    return InChild([&] {
      if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0)) return 122;
      return SaveWhole(dir / name, "new");
    });
  };
  EXPECT_EQ(asUser("PROTECTED"), EACCES);
  EXPECT_EQ(asUser("WRITABLE"), 0);
  ASSERT_EQ(chmod(dir.Path.c_str(), 0755), 0);
  std::string bytes;
  ASSERT_TRUE(Get(dir / "PROTECTED", bytes));
  EXPECT_EQ(bytes, "old");
  ASSERT_TRUE(Get(dir / "WRITABLE", bytes));
  EXPECT_EQ(bytes, "new");
  EXPECT_EQ(Listing(dir.Path), "PROTECTED WRITABLE ");
}

// A signal that ends the process while the new file is written removes it
// (here the process has no handler of its own: the file's guard takes the
// signal and then ends the process by it).
TEST(PlatformFiles, ASignalThatEndsTheProcessRemovesTheNewFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sig);
    const Scratch dir;
    Put(dir / "P", "old");
    const pid_t child = fork();
    if (child == 0) {
      alarm(20);
      platform::SaveFile f{};
      platform::StartSaveFile(f, dir / "P", false);
      if (platform::OpenSaveFile(f) != 0) _exit(121);
      platform::WriteSavePiece(f, reinterpret_cast<const uint8_t*>("half"), 4);
      for (;;) pause();
    }
    // Until the new file is there.
    for (int i = 0; i < 500 && Listing(dir.Path) == "P "; ++i) usleep(10000);
    EXPECT_NE(Listing(dir.Path), "P ");
    kill(child, sig);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(Listing(dir.Path), "P ");
    std::string bytes;
    ASSERT_TRUE(Get(dir / "P", bytes));
    EXPECT_EQ(bytes, "old");
  }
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
      out.Err = SaveWhole(fifo, data);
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
