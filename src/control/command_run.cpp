#include "control/command_run.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "compiler/compiler.h"
#include "control/command_batch.h"
#include "control/command_line.h"
#include "control/drawing.h"
#include "control/formula_file.h"
#include "control/main_loop.h"
#include "control/output_files.h"
#include "control/screen_layout.h"
#include "kurvex_build.h"
#include "numtext/number_text.h"
#include "platform/cp865.h"
#include "platform/pc.h"
#include "platform/visible_text.h"
#include "platform/write_all.h"
#include "plotdevice/plot_device.h"

namespace control {

namespace {

const std::string ProgramName = "kurvex: ";
const std::string FormulaLabel = "formel ";
const std::string NotUtf8 = "formlen er ikke skrevet i UTF-8";
const std::string EmptyFormula = "formlen er tom";
const std::string FormulaTooLong = "formlen har mere end 250 tegn (et formelvindue rummer 250)";
const std::string LowerNotANumber = "Min. X er ikke et tal";
const std::string UpperNotANumber = "Max. X er ikke et tal";
const std::string LowerTooLong = "Min. X har mere end 10 tegn (et intervalfelt rummer 10)";
const std::string UpperTooLong = "Max. X har mere end 10 tegn (et intervalfelt rummer 10)";
const std::string RangeNotOrdered = "Min. X skal v\x91re mindre end Max. X";
const std::string NameNot865 = "filnavnet har tegn, som tegns\x91t 865 ikke har: ";
const std::string PlotFileIsFormulaFile = "med --fkt kan plotfilen ikke hedde .FKT (det er formelfilens navn): ";
const std::string PngNotOnTerminal =
    "et PNG-billede skrives ikke p\x86 en terminal: send standard-output til en fil eller et r\x9br";
const std::string StandardOutputName = "-";
const std::string VersionText = "kurvex " KURVEX_VERSION "\n";

constexpr size_t FormulaWindowChars = FormulaWidth * FormulaHeight;  // what the formula window holds
constexpr size_t RangeFieldChars = RangeFieldWidth;                  // what a range field holds
// Marks a character of a file name without a code page 865 byte while
// converting; no argument holds a NUL.
constexpr uint8_t NoByte = 0;

std::string Utf8(const std::string& cp865) { return LinesToUtf8(cp865); }

// A formula's text as a message shows it: in UTF-8, its control characters
// kept as themselves (not as the PC's pictures of them), so that the
// message shows them escaped as it does in every other argument.
std::string FormulaShown(const std::string& cp865) {
  std::string out;
  for (const char c : cp865) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F)
      out += c;
    else
      platform::AppendUtf8(out, platform::Cp865Unicode[b]);
  }
  return out;
}

DrawingOutcome Drawn() { return {OutcomeKind::Drawn, 0, ""}; }

// `problem` is UTF-8.
DrawingOutcome WrongUse(const std::string& problem) { return {OutcomeKind::WrongUse, ExitUsage, problem}; }

// The message (code page 865), the text it is about (UTF-8) and a caret
// under the character that follows `before`, the start of the text; an
// empty text is not shown. What the user passed is shown with its control
// characters escaped, the caret moved as far as the escapes reach.
DrawingOutcome DataFault(int formula, const std::string& message, const std::string& text, const std::string& before) {
  std::string report = Utf8(FormulaLabel + std::to_string(formula) + ": " + message);
  if (!text.empty())
    report += "\n  " + platform::VisibleText(text) + "\n  " + std::string(platform::VisibleWidth(before), ' ') + "^";
  return {OutcomeKind::DataFault, ExitDataError, report};
}

DrawingOutcome FileFault(platform::Pc& pc, const WriteFailure& failed) {
  // Only a break ends the wait for a FIFO or a device that blocks the
  // write: the program ends as the break does, with no report.
  if (failed.Error == EINTR) platform::CheckBreak(pc);
  return {OutcomeKind::FileFailed, failed.Error, WriteFailureReport(failed.File, failed.Name, failed.Error)};
}

[[noreturn]] void UsageError(platform::Pc& pc, const std::string& problem) {
  std::string usage = Utf8(UsageText());
  usage.pop_back();  // the "\n": EndProgram ends the report's line
  platform::EndProgram(pc, ExitUsage, Utf8(ProgramName) + problem + "\n\n" + usage);
}

[[noreturn]] void PrintAndEnd(platform::Pc& pc, const std::string& cp865Text) {
  const std::string text = Utf8(cp865Text);
  const int err = platform::WriteAll(STDOUT_FILENO, text.data(), text.size());
  platform::EndProgram(pc, err, err ? Utf8(ProgramName) + "standard-output: " + std::strerror(err) : "");
}

// The formula window and the range fields keep no blanks at a text's end.
void TrimTrailingBlanks(std::string& text) {
  const size_t kept = text.find_last_not_of(' ');
  text.resize(kept == std::string::npos ? 0 : kept + 1);
}

// The first `count` characters of UTF-8 `text` (all of it when shorter).
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t i = 0;
  for (size_t seen = 0; i < text.size(); ++i) {
    if ((static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (seen++ == count) break;
  }
  return text.substr(0, i);
}

// A range end as the field leaves it in `text`, or its fault.
DrawingOutcome RangeFieldText(const std::string& arg, int k, const std::string& tooLong, std::string& text) {
  text = arg;
  TrimTrailingBlanks(text);
  const std::string held = FirstCharacters(text, RangeFieldChars);
  if (held.size() < text.size()) return DataFault(k, tooLong, arg, held);
  return Drawn();
}

// Compiles formula k (1-based) into slot k with the names of the formulas
// before it, as the entry loop does, or gives the compiler's message.
DrawingOutcome CompileArgument(state::ProgramState& s, const CommandFormula& f, int k) {
  std::string text;
  // A character the program cannot hold is left to the compiler, which
  // stops there, as it does for one in a formula file.
  if (!platform::Utf8ToCp865(f.Text, text, MissingCharacter)) return DataFault(k, NotUtf8, "", "");
  TrimTrailingBlanks(text);
  if (text.empty()) return DataFault(k, EmptyFormula, "", "");
  if (text.size() > FormulaWindowChars)
    return DataFault(k, FormulaTooLong, FormulaShown(text), FormulaShown(text.substr(0, FormulaWindowChars)));
  s.Slots[k].FormulaText = text;
  compiler::CompileFormula(s, k);
  if (s.ErrorFlag)
    return DataFault(k, s.ErrorMessage, FormulaShown(text),
                     FormulaShown(text.substr(0, s.ErrorPos > 0 ? s.ErrorPos - 1 : 0)));
  return Drawn();
}

// The range of formula k, read as the range fields read their text: at
// most 10 characters, blanks in front allowed.
DrawingOutcome ReadRangeArguments(state::ProgramState& s, const CommandFormula& f, int k) {
  state::CurveSlot& slot = s.Slots[k];
  std::string text;
  if (DrawingOutcome o = RangeFieldText(f.XMin, k, LowerTooLong, text); o.Kind != OutcomeKind::Drawn) return o;
  if (!numtext::ReadRangeNumber(text, slot.XMin)) return DataFault(k, LowerNotANumber, f.XMin, "");
  if (DrawingOutcome o = RangeFieldText(f.XMax, k, UpperTooLong, text); o.Kind != OutcomeKind::Drawn) return o;
  if (!numtext::ReadRangeNumber(text, slot.XMax)) return DataFault(k, UpperNotANumber, f.XMax, "");
  if (!(slot.XMin < slot.XMax)) return DataFault(k, RangeNotOrdered, f.XMin + " " + f.XMax, "");
  return Drawn();
}

// Where the drawing goes: the name in code page 865, standard output for
// "-", and the format.
DrawingOutcome SetOutput(Run& run, const CommandLine& line) {
  plotdevice::PlotStream& stream = run.Stream;
  const bool toStdout = line.Output == StandardOutputName;
  if (!platform::Utf8ToCp865(line.Output, stream.PlotFileName, NoByte) ||
      stream.PlotFileName.find(static_cast<char>(NoByte)) != std::string::npos)
    return WrongUse(Utf8(NameNot865) + platform::VisibleText(line.Output));
  if (line.FormulaFile && FormulaFileIsPlotFile(stream.PlotFileName))
    return WrongUse(Utf8(PlotFileIsFormulaFile) + platform::VisibleText(line.Output));
  stream.PlotOutputOn = true;
  const plotdevice::DrawingFormat& format = line.FormatGiven || toStdout
                                                ? plotdevice::DrawingFormatOf(line.Format)
                                                : plotdevice::DrawingFormatOfName(stream.PlotFileName);
  // A picture's bytes would only disturb a terminal; the text formats may
  // be read there.
  if (toStdout && format.Format == plotdevice::PlotFormat::Png && isatty(STDOUT_FILENO))
    return WrongUse(Utf8(PngNotOnTerminal));
  ChooseSave(run.Save, stream, format, toStdout);
  return Drawn();
}

// The drawing on a run whose sample table is reserved.
DrawingOutcome DrawPrepared(const CommandLine& line, platform::Pc& pc, Run& run) {
  state::ProgramState& s = run.State;
  plotdevice::PlotStream& stream = run.Stream;
  plotdevice::StartGraphics(pc, stream, s.GraphDriver, s.GraphMode);
  stream.PlotOutputOn = false;

  // Every argument is checked before anything is written.
  for (int k = 1; k <= line.FormulaCount; ++k) {
    if (DrawingOutcome o = CompileArgument(s, line.Formulas[k - 1], k); o.Kind != OutcomeKind::Drawn) return o;
    if (DrawingOutcome o = ReadRangeArguments(s, line.Formulas[k - 1], k); o.Kind != OutcomeKind::Drawn) return o;
  }
  s.FormulaCount = static_cast<int16_t>(line.FormulaCount);
  if (DrawingOutcome o = SetOutput(run, line); o.Kind != OutcomeKind::Drawn) return o;
  if (const WriteFailure failed = TryStartSave(s, stream, run.Save, line.FormulaFile); failed.Error)
    return FileFault(pc, failed);
  if (const WriteFailure failed = DrawAndTrySave(s, pc, stream, run.Drawing, run.Save); failed.Error)
    return FileFault(pc, failed);
  return Drawn();
}

// Ends the program with the outcome of the one drawing of its command line.
[[noreturn]] void EndWith(platform::Pc& pc, const DrawingOutcome& outcome) {
  switch (outcome.Kind) {
    case OutcomeKind::Drawn: break;
    case OutcomeKind::WrongUse: UsageError(pc, outcome.Report);
    case OutcomeKind::DataFault: platform::EndProgram(pc, outcome.ExitCode, Utf8(ProgramName) + outcome.Report);
    case OutcomeKind::FileFailed: platform::EndProgram(pc, outcome.ExitCode, outcome.Report);
  }
  platform::EndProgram(pc, 0);
}

}  // namespace

DrawingOutcome DrawCommand(const CommandLine& line, platform::Pc& pc, Run& run) {
  // The start-up of the interactive program, without its welcome screen,
  // on a PC and records as a start finds them.
  platform::ResetPc(pc, pc.Show);
  std::destroy_at(&run);
  std::construct_at(&run);
  PrepareRun(run, pc);
  const DrawingOutcome outcome = DrawPrepared(line, pc, run);
  ReleaseSamples(run.State, pc);
  return outcome;
}

void RunCommand(int count, const char* const* args, platform::Pc& pc) {
  // A reader of standard output that stops early (| head) ends the program
  // as it ends the other programs of a pipe: quietly, by SIGPIPE.
  std::signal(SIGPIPE, SIG_DFL);
  static CommandLine line;
  static Run run;  // about 120 KB: kept off the stack
  std::string problem;
  switch (ParseCommandLine(count, args, line, problem)) {
    case CommandAction::Help: PrintAndEnd(pc, UsageText());
    case CommandAction::Version: PrintAndEnd(pc, VersionText);
    case CommandAction::Usage: UsageError(pc, problem);
    case CommandAction::Draw: EndWith(pc, DrawCommand(line, pc, run));
    case CommandAction::Batch: platform::EndProgram(pc, RunBatch(line, stdin, stderr, pc));
  }
  UsageError(pc, problem);
}

}  // namespace control
