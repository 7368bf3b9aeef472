// Saves that are whole or not at all, at the save prompt and from the
// command line, in every format: a file-size limit or a full disk leaves
// the earlier plot and formula files byte for byte and no other file; a
// save through a link replaces the file it points to and keeps the link; a
// file with two hard links is written in place; a write-protected file and
// a read-only mount fail as they always did. And the formula file where it
// belongs: in the plot file's directory, named by the plot file's own
// name; a plot file that would be its own formula file is refused. The
// tests that mount a tmpfs need root and skip without it.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process_guard.h"
#include "session/command_child.h"
#include "session/format_drawings.h"
#include "testkit/screen_text.h"
#include "testkit/session.h"

using namespace testkit;
using namespace formattest;

namespace {

const std::string EarlierFormulas = "1:EARLIER\r\n";
const std::string EarlierDrawing = "an earlier drawing";

// The files below `dir` (relative paths, sorted, a link marked "@"), but
// a session's own snapshots and standard error.
std::string FilesBelow(const std::string& dir) {
  std::vector<std::string> names;
  for (auto i = std::filesystem::recursive_directory_iterator(dir); i != std::filesystem::end(i); ++i) {
    const std::string name = i->path().filename().string();
    if (name.rfind("snap-", 0) == 0 || name == "stderr.txt" || i->is_directory()) continue;
    names.push_back(i->path().lexically_relative(dir).string() + (i->is_symlink() ? "@" : ""));
  }
  std::sort(names.begin(), names.end());
  std::string all;
  for (const std::string& n : names) all += n + " ";
  return all;
}

std::string Bytes(const std::string& path) {
  std::string bytes;
  return ReadFile(path, bytes) ? bytes : "(none)";
}

// One save of the first drawing as `name`, with its formula file: typed at
// the save prompt, or given to the command line with --fkt; in `dir`.
struct Saved {
  int ExitCode;
  std::string Stderr;
};

Saved SaveAs(bool atPrompt, const std::string& dir, const std::string& name, void (*setUp)() = nullptr) {
  const Drawing d = Drawings()[0];
  if (atPrompt) {
    const SessionResult r = RunSession(EntryKeys(d) + SaveAsKeys(name) + "s", dir, setUp);
    return {r.ExitCode, r.Stderr};
  }
  std::vector<std::string> args = {"--fkt", "-o", name};
  for (const std::string& a : FormulaArguments(d)) args.push_back(a);
  const sessiontest::CommandRun r = sessiontest::RunCommandLine(dir, args, setUp);
  return {r.ExitCode, r.Stderr};
}

const char* WayOf(bool atPrompt) { return atPrompt ? "at the save prompt" : "on the command line"; }

std::string Report(const std::string& start, int err) { return start + ": " + std::strerror(err) + "\n"; }

TEST(FileSaves, TheFormulaFileLiesBesideThePlotFileNamedByItsOwnName) {
  struct Case {
    const char* name;  // typed or given, in the directory run/
    const char* made;  // directories made first, below the test's directory
    const char* formulaFile;
    const char* files;
  } cases[] = {
      {"K.HGL", "", "run/K.FKT", "run/K.FKT run/K.HGL "},
      {"./K.HGL", "", "run/K.FKT", "run/K.FKT run/K.HGL "},
      {"../x/K.HGL", "x", "x/K.FKT", "x/K.FKT x/K.HGL "},
      {"my.project/plots/k.svg", "run/my.project/plots", "run/my.project/plots/k.FKT",
       "run/my.project/plots/k.FKT run/my.project/plots/k.svg "},
      {"a.b.c", "", "run/a.FKT", "run/a.FKT run/a.b.c "},
      {"PLOTS", "", "run/PLOTS.FKT", "run/PLOTS run/PLOTS.FKT "},
  };
  for (const bool atPrompt : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + WayOf(atPrompt));
      const TempDir dir;
      ASSERT_TRUE(std::filesystem::create_directories(dir.Path + "/run"));
      if (*c.made) std::filesystem::create_directories(dir.Path + "/" + c.made);
      const Saved s = SaveAs(atPrompt, dir.Path + "/run", c.name);
      EXPECT_EQ(s.ExitCode, 0) << s.Stderr;
      EXPECT_EQ(FilesBelow(dir.Path), c.files);
      EXPECT_EQ(Bytes(dir.Path + "/" + c.formulaFile), "1:X*SIN(X)\r\n");
    }
}

// K.FKT would be its own formula file: the prompt says so in its place and
// asks for the name again, which then saves as any name does; the command
// line refuses it as wrong use and writes nothing.
TEST(FileSaves, APlotFileNamedAsItsFormulaFileIsRefused) {
  const Drawing d = Drawings()[0];
  const SessionResult r = RunSession(EntryKeys(d) + SaveAsKeys("K.FKT") + SaveAsKeys("K.HGL") + "s", "", nullptr);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  const std::string asked = LastTextSnapshot(r);
  EXPECT_EQ(SnapCells(asked, 2, 24, 30), "Ikke .FKT (formelfilen): K.HGL");
  EXPECT_EQ(FilesBelow(r.Dir), "K.FKT K.HGL ");
  EXPECT_EQ(Bytes(r.Dir + "/K.FKT"), "1:X*SIN(X)\r\n");
  EXPECT_EQ(Bytes(r.Dir + "/K.HGL").rfind("\x1B.@;3:", 0), 0u);

  for (const char* name : {"K.FKT", "k.fkt", "plots/K.FKT"}) {
    SCOPED_TRACE(name);
    const TempDir dir;
    std::filesystem::create_directory(dir.Path + "/plots");
    const Saved s = SaveAs(false, dir.Path, name);
    EXPECT_EQ(s.ExitCode, 64);
    EXPECT_EQ(s.Stderr.rfind(std::string("kurvex: med --fkt kan plotfilen ikke hedde .FKT (det er formelfilens "
                                         "navn): ") +
                                 name + "\n",
                             0),
              0u)
        << s.Stderr;
    EXPECT_EQ(FilesBelow(dir.Path), "");
  }
}

// The largest size the saves' files may grow to (the signal ignored, as
// the program ignores it): every drawing is larger, the formula file not.
void LimitFileSizeTo2000() {
  platform::IgnoreWriteSignals();
  const rlimit limit{2000, 2000};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
}

TEST(FileSaves, AFileSizeLimitLeavesTheEarlierFilesAndNothingElse) {
  for (const bool atPrompt : {true, false})
    for (const char* name : {"P.HGL", "P.SVG", "P.PNG"}) {
      SCOPED_TRACE(std::string(name) + " " + WayOf(atPrompt));
      const TempDir dir;
      WriteFile(dir.Path + "/" + name, EarlierDrawing);
      WriteFile(dir.Path + "/P.FKT", EarlierFormulas);
      const Saved s = SaveAs(atPrompt, dir.Path, name, LimitFileSizeTo2000);
      EXPECT_EQ(s.ExitCode, EFBIG);
      EXPECT_EQ(s.Stderr, Report(std::string("Kan ikke skrive plotfilen ") + name, EFBIG));
      EXPECT_EQ(Bytes(dir.Path + "/" + name), EarlierDrawing);
      EXPECT_EQ(Bytes(dir.Path + "/P.FKT"), EarlierFormulas);
      EXPECT_EQ(FilesBelow(dir.Path), std::string("P.FKT ") + name + " ");
    }
}

// A small tmpfs mounted at `path` for the guard's life; Made is false where
// the process may not mount (not root).
struct SmallDisk {
  std::string Path;
  bool Made = false;
  SmallDisk(const std::string& path, const std::string& size) : Path(path) {
    std::filesystem::create_directory(path);
    Made = mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (Made) umount2(Path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  // Fills what is left with one file.
  void Fill() const {
    std::string block(4096, 'F');
    FILE* f = std::fopen((Path + "/filler").c_str(), "wb");
    if (!f) return;
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
  }
};

// A disk that fills while the drawing is saved (the earlier files and the
// new formula file take a block each, the drawing more than is left), and
// a link to a file on a disk that is full already.
TEST(FileSaves, AFullDiskLeavesTheEarlierFilesAndTheLinks) {
  for (const bool atPrompt : {true, false})
    for (const char* format : {"HGL", "SVG", "PNG"}) {
      SCOPED_TRACE(std::string(format) + " " + WayOf(atPrompt));
      const TempDir dir;
      // A PNG of the drawing fits the one block that 16 KB leave.
      const SmallDisk disk(dir.Path + "/disk", std::string(format) == "PNG" ? "12k" : "16k");
      if (!disk.Made) GTEST_SKIP() << "a tmpfs cannot be mounted here (root is needed)";
      const std::string name = std::string("disk/P.") + format;
      WriteFile(dir.Path + "/" + name, EarlierDrawing);
      WriteFile(dir.Path + "/disk/P.FKT", EarlierFormulas);
      const Saved s = SaveAs(atPrompt, dir.Path, name);
      EXPECT_EQ(s.ExitCode, ENOSPC);
      EXPECT_EQ(s.Stderr, Report("Kan ikke skrive plotfilen " + name, ENOSPC));
      EXPECT_EQ(Bytes(dir.Path + "/" + name), EarlierDrawing);
      EXPECT_EQ(Bytes(dir.Path + "/disk/P.FKT"), EarlierFormulas);
      EXPECT_EQ(FilesBelow(dir.Path), "disk/P.FKT " + name + " ");

      // Through a link to a file on a full disk.
      const SmallDisk full(dir.Path + "/full", "16k");
      ASSERT_TRUE(full.Made);
      const std::string target = std::string("full/T.") + format;
      WriteFile(dir.Path + "/" + target, EarlierDrawing);
      full.Fill();
      const std::string link = std::string("L.") + format;
      ASSERT_EQ(symlink(target.c_str(), (dir.Path + "/" + link).c_str()), 0);
      const Saved linked = SaveAs(atPrompt, dir.Path, link);
      EXPECT_EQ(linked.ExitCode, ENOSPC);
      EXPECT_EQ(Bytes(dir.Path + "/" + target), EarlierDrawing);
      EXPECT_TRUE(std::filesystem::is_symlink(dir.Path + "/" + link));
      EXPECT_EQ(FilesBelow(dir.Path), link + "@ disk/P.FKT " + name + " " + target + " full/filler ");
    }
}

// What a whole save leaves for the first drawing in each format, made in a
// plain directory: the bytes to compare with.
std::string WholeDrawing(bool atPrompt, const std::string& name) {
  const TempDir dir;
  const Saved s = SaveAs(atPrompt, dir.Path, name);
  EXPECT_EQ(s.ExitCode, 0) << s.Stderr;
  return Bytes(dir.Path + "/" + name);
}

TEST(FileSaves, ThroughALinkTheFileItPointsToIsReplacedAndTheLinkStays) {
  for (const bool atPrompt : {true, false})
    for (const char* name : {"P.HGL", "P.SVG", "P.PNG"}) {
      SCOPED_TRACE(std::string(name) + " " + WayOf(atPrompt));
      const std::string whole = WholeDrawing(atPrompt, name);
      const TempDir dir;
      std::filesystem::create_directory(dir.Path + "/real");
      WriteFile(dir.Path + "/real/" + name, EarlierDrawing);
      ASSERT_EQ(chmod((dir.Path + "/real/" + name).c_str(), 0640), 0);
      ASSERT_EQ(symlink((std::string("real/") + name).c_str(), (dir.Path + "/" + name).c_str()), 0);
      const Saved s = SaveAs(atPrompt, dir.Path, name);
      EXPECT_EQ(s.ExitCode, 0) << s.Stderr;
      EXPECT_TRUE(Bytes(dir.Path + "/real/" + name) == whole);
      EXPECT_TRUE(std::filesystem::is_symlink(dir.Path + "/" + name));
      struct stat st {};
      ASSERT_EQ(stat((dir.Path + "/real/" + name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u) << "the permission bits of the file replaced";
      EXPECT_EQ(FilesBelow(dir.Path), std::string("P.FKT ") + name + "@ real/" + name + " ");
    }
}

TEST(FileSaves, AFileWithTwoHardLinksIsWrittenInPlace) {
  for (const bool atPrompt : {true, false}) {
    SCOPED_TRACE(WayOf(atPrompt));
    const std::string whole = WholeDrawing(atPrompt, "P.HGL");
    const TempDir dir;
    WriteFile(dir.Path + "/P.HGL", EarlierDrawing);
    ASSERT_EQ(link((dir.Path + "/P.HGL").c_str(), (dir.Path + "/Q.HGL").c_str()), 0);
    const Saved s = SaveAs(atPrompt, dir.Path, "P.HGL");
    EXPECT_EQ(s.ExitCode, 0) << s.Stderr;
    EXPECT_TRUE(Bytes(dir.Path + "/P.HGL") == whole);
    EXPECT_TRUE(Bytes(dir.Path + "/Q.HGL") == whole) << "the other name sees the new drawing";
    EXPECT_EQ(FilesBelow(dir.Path), "P.FKT P.HGL Q.HGL ");
  }
}

// The session as a user without root's rights (nobody, when the test runs
// as root); the directory is everyone's so that the snapshots can be made.
void AsAUser() {
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(122);
}

TEST(FileSaves, AWriteProtectedFileAndAReadOnlyMountFailAsAlways) {
  for (const bool atPrompt : {true, false}) {
    SCOPED_TRACE(WayOf(atPrompt));
    const TempDir dir;
    ASSERT_EQ(chmod(dir.Path.c_str(), 0777), 0);
    // The directories above it, the test's own, may be passed through.
    for (auto up = std::filesystem::path(dir.Path).parent_path(); up != std::filesystem::temp_directory_path();
         up = up.parent_path()) {
      ASSERT_FALSE(up.empty() || up == up.root_path()) << dir.Path;
      std::filesystem::permissions(up, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    }
    WriteFile(dir.Path + "/P.HGL", EarlierDrawing);
    ASSERT_EQ(chmod((dir.Path + "/P.HGL").c_str(), 0444), 0);
    const Saved s = SaveAs(atPrompt, dir.Path, "P.HGL", AsAUser);
    EXPECT_EQ(s.ExitCode, EACCES);
    EXPECT_EQ(s.Stderr, Report("Kan ikke skrive plotfilen P.HGL", EACCES));
    EXPECT_EQ(Bytes(dir.Path + "/P.HGL"), EarlierDrawing);
    EXPECT_EQ(FilesBelow(dir.Path), "P.HGL ");

    const SmallDisk disk(dir.Path + "/ro", "64k");
    if (!disk.Made) GTEST_SKIP() << "a tmpfs cannot be mounted here (root is needed)";
    WriteFile(dir.Path + "/ro/P.HGL", EarlierDrawing);
    WriteFile(dir.Path + "/ro/P.FKT", EarlierFormulas);
    ASSERT_EQ(mount("tmpfs", disk.Path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    const Saved ro = SaveAs(atPrompt, dir.Path, "ro/P.HGL");
    EXPECT_EQ(ro.ExitCode, EROFS);
    EXPECT_EQ(ro.Stderr, Report("Kan ikke skrive formelfilen ro/P.FKT", EROFS));
    EXPECT_EQ(Bytes(dir.Path + "/ro/P.HGL"), EarlierDrawing);
    EXPECT_EQ(Bytes(dir.Path + "/ro/P.FKT"), EarlierFormulas);
  }
}

}  // namespace
