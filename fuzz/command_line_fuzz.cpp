// Command lines: the input is the arguments, each ended by a NUL; after an
// empty argument (two NULs in a row) the rest of the input is standard
// input, for --batch. Each input is read as the command line reads its
// arguments and, where that asks for a drawing or a batch, drawn and saved
// in a directory of the fuzzer's own, emptied after every input. No message
// may hold a control character (every one that shows an argument escapes
// them), and a drawing told done has left its file.
//
// A crash happens inside that directory: run the target with
// -artifact_prefix=DIR/ (the test suite does) to keep the input.
//
// Every name stays inside the directory: a "/" that could start a path of
// its own (not after a letter, a digit or a closing bracket, as in X/2) and
// the second dot of ".." become "_".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "control/command_batch.h"
#include "control/command_line.h"
#include "control/command_run.h"
#include "control/main_loop.h"
#include "platform/pc.h"
#include "session/command_kit.h"
#include "testkit/files.h"

namespace {

constexpr size_t MaxBatchLines = 8;  // a PNG takes milliseconds: a few drawings an input

std::string WorkDir;
int StartDir = -1;

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

bool KeepsSlash(char before) {
  return (before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z') || (before >= '0' && before <= '9') ||
         before == ')' || before == ']' || before == '}';
}

// `text` with every way out of the current directory closed.
std::string Confined(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '/' && (i == 0 || !KeepsSlash(text[i - 1]))) text[i] = '_';
    if (text[i] == '.' && i > 0 && text[i - 1] == '.') text[i] = '_';
  }
  return text;
}

// The first lines of `input`, at most MaxBatchLines.
std::string FirstLines(const std::string& input) {
  size_t end = 0;
  for (size_t lines = 0; end < input.size() && lines < MaxBatchLines; ++lines) {
    const size_t next = input.find('\n', end);
    end = next == std::string::npos ? input.size() : next + 1;
  }
  return input.substr(0, end);
}

void EmptyWorkDir() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove_all(entry, ec);
}

void CheckMessage(const std::string& text) { Require(commandkit::ControlFound(text).empty()); }

void RunInput(const std::vector<std::string>& words, const std::string& input) {
  static platform::Pc pc;
  static control::Run run;
  static control::CommandLine line;
  std::vector<const char*> args;
  for (const std::string& w : words) args.push_back(w.c_str());
  std::string problem;
  switch (control::ParseCommandLine(static_cast<int>(args.size()), args.data(), line, problem)) {
    case control::CommandAction::Help:
    case control::CommandAction::Version: return;
    case control::CommandAction::Usage:
      Require(!problem.empty());
      CheckMessage(problem);
      return;
    case control::CommandAction::Draw: {
      platform::ResetPc(pc, nullptr);
      const control::DrawingOutcome outcome = control::DrawCommand(line, pc, run);
      CheckMessage(outcome.Report);
      Require((outcome.Kind == control::OutcomeKind::Drawn) == outcome.Report.empty());
      struct stat st;
      if (outcome.Kind == control::OutcomeKind::Drawn && line.Output != "-")
        Require(stat(line.Output.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0);
      return;
    }
    case control::CommandAction::Batch: {
      platform::ResetPc(pc, nullptr);
      std::string lines = FirstLines(input);
      FILE* in = fmemopen(lines.data(), lines.size(), "r");
      if (lines.empty()) in = std::fopen("/dev/null", "r");  // fmemopen takes no empty buffer
      char* said = nullptr;
      size_t saidSize = 0;
      FILE* messages = open_memstream(&said, &saidSize);
      if (!in || !messages) std::abort();
      const int code = control::RunBatch(line, in, messages, pc);
      std::fclose(in);
      std::fclose(messages);
      const std::string text(said, saidSize);
      std::free(said);
      CheckMessage(text);
      Require((code == 0) == text.empty());
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WorkDir = testkit::MakeTempDir();
  StartDir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Drawings to "-" go nowhere; the fuzzer speaks on standard error.
  const int none = open("/dev/null", O_WRONLY);
  if (WorkDir.empty() || StartDir < 0 || none < 0 || dup2(none, STDOUT_FILENO) < 0) std::abort();
  close(none);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::string input;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find('\0', at);
    if (end == std::string::npos) {
      words.push_back(Confined(bytes.substr(at)));
      break;
    }
    if (end == at) {  // an empty argument: the rest is standard input
      input = Confined(bytes.substr(at + 1));
      break;
    }
    words.push_back(Confined(bytes.substr(at, end - at)));
    at = end + 1;
  }
  if (words.empty()) return 0;  // the entry point would start the interactive program
  if (chdir(WorkDir.c_str()) != 0) std::abort();
  RunInput(words, input);
  EmptyWorkDir();
  if (fchdir(StartDir) != 0) std::abort();
  return 0;
}
