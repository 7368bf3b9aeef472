#include "testkit/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

std::string MakeDirIn(const std::string& parent, const char* prefix) {
  std::string templ = parent + "/" + prefix + "XXXXXX";
  return mkdtemp(templ.data()) ? templ : "";
}

}  // namespace

std::string MakeTempDir() {
  TempRoot& root = Root();
  if (root.Path.empty()) {
    const char* base = std::getenv("TMPDIR");
    root.Path = MakeDirIn(base && *base ? base : "/tmp", "kurvex-test-");
    if (root.Path.empty()) return "";
    root.Owner = getpid();
    std::atexit(RemoveRoot);
  }
  return MakeDirIn(root.Path, "run-");
}

void RemoveDir(const std::string& dir) {
  std::error_code ec;
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

TempDir::TempDir() : Path(MakeTempDir()) { EXPECT_FALSE(Path.empty()) << "no temporary directory"; }
TempDir::TempDir(std::string adopted) : Path(std::move(adopted)) {}
TempDir::TempDir(TempDir&& other) noexcept : Path(std::move(other.Path)) { other.Path.clear(); }
TempDir::~TempDir() { RemoveDir(Path); }

InTempDir::InTempDir() {
  std::error_code ec;
  Home = std::filesystem::current_path(ec);
  EXPECT_EQ(chdir(Dir.Path.c_str()), 0) << Dir.Path;
}

InTempDir::~InTempDir() {
  std::error_code ec;
  std::filesystem::current_path(Home, ec);
}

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
