// The whole program against the edges of its files: a file-size limit
// ends it with EFBIG and leaves the earlier files as they were; a TESTCURV.FKT that is no
// regular file is no test file and never holds up the start; plot and
// formula file names that are FIFOs give a reader that reads everything
// the same bytes as the files would hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process_guard.h"
#include "session/format_drawings.h"
#include "testkit/session.h"

using namespace testkit;

namespace {

// Six formulas, saved under `name`: a plot file of several 2048-byte pieces.
std::string SixFormulasSavedAs(const std::string& name) {
  std::string keys = "x";
  for (const char* f : {"X*SIN(X)", "6*COS(X/2)", "SQRT(X)*3", "X/2-4", "Y+Y2", "8*EXP(-X/4)"})
    keys += std::string(f) + "<Enter><Enter><Enter>";
  return keys + formattest::SaveAsKeys(name) + "s";
}

// The plot and formula file of the six formulas saved as P.HGL with no
// limit and regular files.
void SaveWhole(std::string& plot, std::string& formulas) {
  const SessionResult whole = RunSession(SixFormulasSavedAs("P.HGL"));
  ASSERT_EQ(whole.ExitCode, 0) << whole.Stderr;
  ASSERT_TRUE(ReadFile(whole.Dir + "/P.HGL", plot));
  ASSERT_TRUE(ReadFile(whole.Dir + "/P.FKT", formulas));
  ASSERT_GT(plot.size(), 3 * 2048u);
}

// The session's largest file size, set as the program sets itself up.
rlim_t FileSizeLimit = RLIM_INFINITY;
void LimitFileSize() {
  platform::IgnoreWriteSignals();
  const rlimit limit{FileSizeLimit, FileSizeLimit};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
}

// The signals set as the program sets them; a session that would hang is
// ended by its alarm (exit code 142).
void EndAHang() {
  platform::IgnoreWriteSignals();
  alarm(30);
}

std::string Report(const std::string& start) { return start + ": " + std::strerror(EFBIG) + "\n"; }

// The files of a session's directory but its snapshots and its standard
// error, sorted.
std::string FilesLeft(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("snap-", 0) != 0 && n != "stderr.txt") names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  std::string all;
  for (const std::string& n : names) all += n + " ";
  return all;
}

// Whichever file meets the limit, the earlier plot and formula files are
// left as they were, and nothing else.
TEST(FileLimits, AFileSizeLimitEndsTheProgramWithEfbigAndLeavesTheEarlierFiles) {
  std::string plot, formulas;
  ASSERT_NO_FATAL_FAILURE(SaveWhole(plot, formulas));
  struct Case {
    const char* id;
    rlim_t limit;
    std::string report;
  } cases[] = {
      // The session's standard error is a file under the same limit.
      {"formula-file-cut-short", 60, Report("Kan ikke skrive formelfilen P.FKT")},
      {"first-piece-of-the-plot-file", 1000, Report("Kan ikke skrive plotfilen P.HGL")},
      {"a-later-piece", 4096, Report("Kan ikke skrive plotfilen P.HGL")},
  };
  ASSERT_GT(formulas.size(), 60u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    FileSizeLimit = c.limit;
    const TempDir dir;
    WriteFile(dir.Path + "/P.HGL", "an earlier plot");
    WriteFile(dir.Path + "/P.FKT", "1:EARLIER\r\n");
    const SessionResult r = RunSession(SixFormulasSavedAs("P.HGL"), dir.Path, LimitFileSize);
    EXPECT_EQ(r.ExitCode, EFBIG);
    EXPECT_EQ(r.Stderr, c.report);
    std::string savedPlot, savedFormulas;
    EXPECT_TRUE(ReadFile(dir.Path + "/P.HGL", savedPlot));
    EXPECT_TRUE(ReadFile(dir.Path + "/P.FKT", savedFormulas));
    EXPECT_EQ(savedPlot, "an earlier plot");
    EXPECT_EQ(savedFormulas, "1:EARLIER\r\n");
    EXPECT_EQ(FilesLeft(dir.Path), "P.FKT P.HGL ");
  }
}

// What the first formula window shows at the start.
std::string FirstWindowAtStart(const SessionResult& r) {
  std::string text = SnapshotText(r, 1);
  return text.substr(0, text.find('\n', text.find("Formel for 1. kurve:")));
}

TEST(FileLimits, ATestFileThatIsNoRegularFileIsNoTestFile) {
  const std::string keys = "x<Break>";
  const SessionResult none = RunSession(keys);
  ASSERT_EQ(none.ExitCode, 0) << none.Stderr;
  const std::string empty = FirstWindowAtStart(none);
  ASSERT_NE(empty.find("Formel for 1. kurve:"), std::string::npos) << empty;
  struct Case {
    const char* id;
    int (*make)(const std::string& path);  // returns a descriptor to keep open, or -1
    bool loaded;
  } cases[] = {
      {"regular",
       [](const std::string& p) {
         WriteFile(p, "1:X+1\r\n");
         return -1;
       },
       true},
      {"fifo-without-writer", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0 ? -1 : -2; }, false},
      // The writer stays open with a formula waiting: a read would take it
      // and then wait for more.
      {"fifo-with-a-writer",
       [](const std::string& p) {
         if (mkfifo(p.c_str(), 0644) != 0) return -2;
         const int fd = open(p.c_str(), O_RDWR | O_CLOEXEC);
         return fd >= 0 && write(fd, "1:X+1\r\n", 7) == 7 ? fd : -2;
       },
       false},
      {"link-to-the-terminal", [](const std::string& p) { return symlink("/dev/tty", p.c_str()) == 0 ? -1 : -2; },
       false},
      {"link-to-endless-bytes", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0 ? -1 : -2; },
       false},
      {"directory", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0 ? -1 : -2; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    const int keep = c.make(dir.Path + "/TESTCURV.FKT");
    ASSERT_NE(keep, -2);
    const SessionResult r = RunSession(keys, dir.Path, EndAHang);
    if (keep >= 0) close(keep);
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    const std::string window = FirstWindowAtStart(r);
    if (c.loaded) {
      EXPECT_NE(window.find("X+1"), std::string::npos) << window;
    } else {
      EXPECT_EQ(window, empty);
    }
  }
}

// A reader of the two FIFOs in a child process: the formula file to its
// end, then the plot file up to its closing "SP0;PU0,0;". What it read goes
// into regular files.
pid_t StartFifoReader(const std::string& dir) {
  const pid_t reader = fork();
  if (reader != 0) return reader;
  alarm(30);
  std::string formulas, plot;
  char buf[4096];
  const int fkt = open((dir + "/P.FKT").c_str(), O_RDONLY | O_CLOEXEC);
  if (fkt < 0) _exit(1);
  for (ssize_t n; (n = read(fkt, buf, sizeof buf)) > 0;) formulas.append(buf, static_cast<size_t>(n));
  const int hgl = open((dir + "/P.HGL").c_str(), O_RDONLY | O_CLOEXEC);
  if (hgl < 0) _exit(2);
  const std::string trailer = "SP0;PU0,0;";
  while (plot.size() < trailer.size() || plot.compare(plot.size() - trailer.size(), trailer.size(), trailer) != 0) {
    const ssize_t n = read(hgl, buf, sizeof buf);
    if (n <= 0) _exit(3);
    plot.append(buf, static_cast<size_t>(n));
  }
  WriteFile(dir + "/read.FKT", formulas);
  WriteFile(dir + "/read.HGL", plot);
  _exit(0);
}

TEST(FileLimits, FifosForThePlotAndFormulaFileGiveTheirReaderTheWholeFiles) {
  std::string plot, formulas;
  ASSERT_NO_FATAL_FAILURE(SaveWhole(plot, formulas));

  const TempDir dir;
  ASSERT_EQ(mkfifo((dir.Path + "/P.HGL").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir.Path + "/P.FKT").c_str(), 0644), 0);
  const pid_t reader = StartFifoReader(dir.Path);
  const SessionResult r = RunSession(SixFormulasSavedAs("P.HGL"), dir.Path, EndAHang);
  int status = 0;
  waitpid(reader, &status, 0);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader ended with " << status;
  std::string readPlot, readFormulas;
  ASSERT_TRUE(ReadFile(dir.Path + "/read.HGL", readPlot));
  ASSERT_TRUE(ReadFile(dir.Path + "/read.FKT", readFormulas));
  EXPECT_TRUE(readPlot == plot) << readPlot.size() << " of " << plot.size() << " bytes";
  EXPECT_EQ(readFormulas, formulas);
  struct stat st {};
  ASSERT_EQ(lstat((dir.Path + "/P.HGL").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
