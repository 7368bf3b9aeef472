#include "testkit/session.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "control/main_loop.h"
#include "platform/pc.h"
#include "presenters/script/presenter.h"

namespace testkit {

namespace {

// Every directory a test process makes lies in one of its own, removed when
// that process ends (not when a forked session child does).
struct TempRoot {
  std::string Path;
  pid_t Owner = 0;
};

TempRoot& Root() {
  static TempRoot root;
  return root;
}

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

SessionResult RunSession(const std::string& keys, std::string dir) {
  SessionResult result;
  std::vector<platform::KeyEvent> events;
  std::string error;
  if (!script::ParseKeyScript(keys, events, error)) {
    ADD_FAILURE() << "bad key script: " << error;
    return result;
  }
  if (dir.empty()) dir = MakeTempDir();
  result.Dir = dir;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    platform::BreakRequested = 0;
    auto* presenter = new script::ScriptPresenter;
    presenter->Keys = events;
    presenter->SnapshotDir = dir;
    auto* pc = new platform::Pc;
    platform::ResetPc(*pc, presenter);
    control::RunKurvex(*pc);
  }
  int status = 0;
  waitpid(child, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ReadFile(dir + "/stderr.txt", result.Stderr);
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.rfind("snap-", 0) == 0) result.Snapshots.push_back(name);
    }
    closedir(d);
  }
  std::sort(result.Snapshots.begin(), result.Snapshots.end());
  return result;
}

std::string SnapshotText(const SessionResult& r, size_t index) {
  std::string text;
  if (index < r.Snapshots.size()) ReadFile(r.Dir + "/" + r.Snapshots[index], text);
  return text;
}

std::string LastTextSnapshot(const SessionResult& r) {
  for (size_t i = r.Snapshots.size(); i-- > 0;)
    if (r.Snapshots[i].size() > 4 && r.Snapshots[i].compare(r.Snapshots[i].size() - 4, 4, ".txt") == 0)
      return SnapshotText(r, i);
  return "";
}

}  // namespace testkit
