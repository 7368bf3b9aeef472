#include "control/command_batch.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "control/command_line.h"
#include "control/command_run.h"
#include "control/main_loop.h"
#include "control/shell_words.h"
#include "platform/cp865.h"

namespace control {

namespace {

const std::string LineReport = "kurvex: linje ";
const std::string OpenQuote = "et citat slutter ikke p\x86 linjen";
const std::string EndsInBackslash = "linjen slutter med \\";
const std::string HoldsNul = "linjen har et NUL-tegn";
const std::string ReadFailed = "kurvex: kan ikke l\x91se ";
const std::string StandardInput = "standard-input";

const std::string& FaultText(WordsFault fault) {
  switch (fault) {
    case WordsFault::OpenQuote: return OpenQuote;
    case WordsFault::EndsInBackslash: return EndsInBackslash;
    case WordsFault::HoldsNul:
    case WordsFault::None: break;
  }
  return HoldsNul;
}

// The line's fault: its number, then the message (UTF-8) as the single
// command would give it.
void ReportLine(std::FILE* messages, long number, const std::string& report) {
  std::fprintf(messages, "%s%ld: %s\n", LinesToUtf8(LineReport).c_str(), number, report.c_str());
}

}  // namespace

int RunBatch(const CommandLine& options, std::FILE* input, std::FILE* messages, platform::Pc& pc) {
  static Run run;  // about 120 KB: kept off the stack
  static CommandLine line;
  std::vector<std::string> words;
  char* text = nullptr;
  size_t capacity = 0;
  long number = 0;
  bool faulty = false;
  int exitCode = 0;
  for (ssize_t length; (length = getline(&text, &capacity, input)) >= 0;) {
    ++number;
    std::string content(text, static_cast<size_t>(length));
    if (!content.empty() && content.back() == '\n') content.pop_back();
    if (!content.empty() && content.back() == '\r') content.pop_back();  // a line written on DOS
    if (const WordsFault fault = SplitShellWords(content, words); fault != WordsFault::None) {
      ReportLine(messages, number, LinesToUtf8(FaultText(fault)));
      faulty = true;
      continue;
    }
    if (words.empty()) continue;  // an empty line or a comment
    std::string problem;
    if (!BatchLineCommand(words, options, line, problem)) {
      ReportLine(messages, number, problem);
      faulty = true;
      continue;
    }
    const DrawingOutcome outcome = DrawCommand(line, pc, run);
    if (outcome.Kind == OutcomeKind::Drawn) continue;
    ReportLine(messages, number, outcome.Report);
    faulty = true;
    // The disk is likely full, or the place not there: the lines after
    // would fail alike.
    if (outcome.Kind == OutcomeKind::FileFailed) {
      exitCode = outcome.ExitCode;
      break;
    }
  }
  // A read that failed ends the batch as a file would.
  if (exitCode == 0 && std::ferror(input)) {
    exitCode = errno ? errno : EIO;
    std::fprintf(messages, "%s%s: %s\n", LinesToUtf8(ReadFailed).c_str(), StandardInput.c_str(),
                 std::strerror(exitCode));
  }
  std::free(text);
  if (exitCode == 0 && faulty) exitCode = ExitDataError;
  return exitCode;
}

}  // namespace control
