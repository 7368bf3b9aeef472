// Files and temporary directories for tests. Every temporary directory of a
// test process lies in one of the process' own, removed when the process
// ends; a TempDir guard removes its directory as soon as it goes out of
// scope, also when a failed assertion ends the test early.
#pragma once
#include <filesystem>
#include <string>

namespace testkit {

// A fresh temporary directory ("" when none can be made).
std::string MakeTempDir();
void RemoveDir(const std::string& dir);

struct TempDir {
  std::string Path;

  TempDir();                              // a fresh directory
  explicit TempDir(std::string adopted);  // removes `adopted` in its turn; "" holds none
  TempDir(TempDir&& other) noexcept;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  TempDir& operator=(TempDir&&) = delete;
  ~TempDir();
};

// A fresh temporary directory that is the current directory while the
// guard lives; the directory current before is current again afterwards.
struct InTempDir {
  TempDir Dir;
  std::filesystem::path Home;

  InTempDir();
  InTempDir(const InTempDir&) = delete;
  InTempDir& operator=(const InTempDir&) = delete;
  ~InTempDir();
};

void WriteFile(const std::string& path, const std::string& bytes);
bool ReadFile(const std::string& path, std::string& bytes);
bool FileExists(const std::string& path);

}  // namespace testkit
