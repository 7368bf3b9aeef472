/*
 * The first MakeTempDir call creates one root under TMPDIR, or /tmp when that is unset or empty,
 * and registers its removal at exit; this and later calls add a "run-" directory inside it. The
 * root's path and owning process id are shared state, which a forked child inherits. The guards
 * remove their directories through RemoveDir, and the WASI and POSIX branches supply the same four
 * helpers beneath.
 */
#include "testkit/files.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifdef __wasi__
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#endif

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace testkit {

namespace {

struct TempRoot {
  std::string Path;
  pid_t Owner = 0;
};

TempRoot& Root() {
  static TempRoot root;
  return root;
}

// Only the process that made the root removes it, not a forked session
// child that ends.
void RemoveRoot() {
  if (getpid() == Root().Owner) RemoveDir(Root().Path);
}

#ifdef __wasi__
// The unit tests compiled to wasm run under WASI, whose C library has no
// mkdtemp and whose C++ library has no file system operations; each run
// has a directory of its own there, so numbered names are enough.
std::string MakeDirIn(const std::string& parent, const char* prefix) {
  static int made = 0;
  for (;;) {
    // The counter spans calls and prefixes, so names never repeat within a process; a name left on
    // disk gives EEXIST and the next number is tried.
    const std::string name = parent + "/" + prefix + std::to_string(++made);
    if (mkdir(name.c_str(), 0700) == 0) return name;
    if (errno != EEXIST) return "";
  }
}

void RemoveTree(const std::string& path) {
  struct stat st {};
  // lstat does not follow symbolic links, so a link to a directory is unlinked and its target
  // stays untouched.
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = opendir(path.c_str())) {
      while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") RemoveTree(path + "/" + name);
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

std::filesystem::path CurrentDir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::filesystem::path(buf) : std::filesystem::path();
}
void ChangeDir(const std::filesystem::path& dir) { (void)chdir(dir.c_str()); }
#else
std::string MakeDirIn(const std::string& parent, const char* prefix) {
  std::string templ = parent + "/" + prefix + "XXXXXX";
  // mkdtemp replaces the six X's in templ itself, so templ then holds the finished path.
  return mkdtemp(templ.data()) ? templ : "";
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::filesystem::path CurrentDir() {
  std::error_code ec;
  return std::filesystem::current_path(ec);
}
void ChangeDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
}
#endif

}  // namespace

std::string MakeTempDir() {
  TempRoot& root = Root();
  if (root.Path.empty()) {
    const char* base = std::getenv("TMPDIR");
    root.Path = MakeDirIn(base && *base ? base : "/tmp", "kurvex-test-");
    if (root.Path.empty()) return "";
    root.Owner = getpid();
    // Registered after Root() has built its static, so at exit the handler runs before that string
    // is destroyed.
    std::atexit(RemoveRoot);
  }
  return MakeDirIn(root.Path, "run-");
}

void RemoveDir(const std::string& dir) {
  // An empty path means no directory is held, as in a guard that was moved from.
  if (!dir.empty()) RemoveTree(dir);
}

TempDir::TempDir() : Path(MakeTempDir()) { EXPECT_FALSE(Path.empty()) << "no temporary directory"; }
TempDir::TempDir(std::string adopted) : Path(std::move(adopted)) {}
// A moved-from string has an unspecified value; clearing it leaves just one guard to remove the
// directory.
TempDir::TempDir(TempDir&& other) noexcept : Path(std::move(other.Path)) { other.Path.clear(); }
TempDir::~TempDir() { RemoveDir(Path); }

InTempDir::InTempDir() {
  Home = CurrentDir();
  EXPECT_EQ(chdir(Dir.Path.c_str()), 0) << Dir.Path;
}

// This body runs before the member Dir is destroyed, so the process has left the directory when it
// is removed.
InTempDir::~InTempDir() { ChangeDir(Home); }

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

bool ReadFile(const std::string& path, std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return true;
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace testkit
