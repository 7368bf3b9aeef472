// Runs the command line as the entry point does with arguments: a forked
// child in a directory of its own, standard input from a file (or
// /dev/null), standard output and error to files, DISPLAY,
// WAYLAND_DISPLAY and TERM unset. What it leaves is read back.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/command_run.h"
#include "platform/pc.h"
#include "testkit/files.h"

namespace commandkit {

inline const std::string StdinFile = "stdin.txt";
inline const std::string StdoutFile = "stdout.bin";
inline const std::string StderrFile = "stderr.txt";

struct CommandResult {
  int ExitCode = -1;
  std::string Stdout, Stderr;
  std::vector<std::string> Files;  // what the run left in its directory, but its own standard streams
};

inline std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != ".." && n != StdinFile && n != StdoutFile && n != StderrFile) names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string Joined(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += n + " ";
  return s;
}

// Runs `kurvex ARGS` in `dir` with `input` as its standard input (none:
// /dev/null).
inline CommandResult RunCommandIn(const std::string& dir, const std::vector<std::string>& args,
                                  const std::string* input = nullptr) {
  CommandResult result;
  if (input) testkit::WriteFile(dir + "/" + StdinFile, *input);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    const int in = open(input ? StdinFile.c_str() : "/dev/null", O_RDONLY);
    const int out = open(StdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(StderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(121);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("TERM");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    static platform::Pc pc;
    platform::ResetPc(pc, nullptr);
    control::RunCommand(static_cast<int>(argv.size()), argv.data(), pc);
  }
  int status = 0;
  waitpid(child, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  testkit::ReadFile(dir + "/" + StdoutFile, result.Stdout);
  testkit::ReadFile(dir + "/" + StderrFile, result.Stderr);
  result.Files = FilesIn(dir);
  return result;
}

inline std::vector<std::string> Args(std::vector<std::string> options, const std::vector<std::string>& formulas) {
  options.insert(options.end(), formulas.begin(), formulas.end());
  return options;
}

// No byte below 32 but the line end, no DEL, and no C1 control: neither a
// byte 0x80..0x9f outside a UTF-8 character nor a character U+0080..U+009F.
// Empty when there is none, else what was found where.
inline std::string ControlFound(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    const std::string at = " at " + std::to_string(i) + " of " + text;
    if ((b < 0x20 && b != '\n') || b == 0x7F) return "byte " + std::to_string(b) + at;
    if (length == 0 || i + length > text.size()) return "byte " + std::to_string(b) + " outside a character" + at;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return "a cut character" + at;
    if (b == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return "a C1 character" + at;
    i += length;
  }
  return "";
}

}  // namespace commandkit
