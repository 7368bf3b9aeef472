#include "control/main_loop.h"

#include <cerrno>

#include "compiler/compiler.h"
#include "console/field_editor.h"
#include "console/formula_editor.h"
#include "control/drawing.h"
#include "control/formula_file.h"
#include "control/output_files.h"
#include "control/range_entry.h"
#include "control/screen_layout.h"
#include "control/welcome_screen.h"
#include "platform/cp865.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "plotdevice/plot_device.h"

namespace control {

namespace {

const std::string HelpLine = "Afslut formler ved <Enter> p\x86 tomt vindue    ^Home = Slet alt    ^Break = Slut";
const std::string VariableLabel = "Variable: ";
const std::string FormulaLabelStart = "Formel for ";
const std::string FormulaLabelEnd = ". kurve:";
const std::string SavePrompt = "Gem i fil: (^End = skip) ";
// In the prompt's place while a name is asked again whose formula file
// would be the plot file itself.
const std::string NotAFormulaFileName = "Ikke .FKT (formelfilen): ";
static_assert(sizeof "Ikke .FKT (formelfilen): " == sizeof "Gem i fil: (^End = skip) ", "the field stays where it is");
const std::string NoMemoryReport =
    "KURVEX: ikke hukommelse nok til pr\x9b"
    "vetabellen";
const std::string StartPlotFileName = "CURVES01.HGL";

constexpr int TextColor = 6;       // brown
constexpr int TextBackground = 7;  // light grey
constexpr int FormulaColumn = 24;  // left column of a formula window's text area
constexpr int FileNameWidth = 48;
constexpr int MinPlotNameLength = 5;
constexpr int VariableRow = 1;  // "Variable: X" and each "Y = f(X)" after it
constexpr int SavePromptRow = 24;
constexpr int HelpRow = 25;
constexpr int MessageCells = 20;  // a compiler message, cleared once the window is left

// The column of the names of formula n (1-based) on the variable row.
constexpr int VariableColumn(int n) { return n * 12 + 5; }

void StartUp(Run& run, platform::Pc& pc) {
  PrepareRun(run, pc);
  platform::SetTextColor(pc, TextColor);
  platform::SetTextBackground(pc, TextBackground);
  ShowWelcome(run.State, pc);
  plotdevice::StartGraphics(pc, run.Stream, run.State.GraphDriver, run.State.GraphMode);
  run.Stream.PlotFileName = StartPlotFileName;
  run.Stream.PlotOutputOn = false;
}

void WriteAt(platform::Pc& pc, int column, int row, const std::string& text) {
  platform::GotoXY(pc, column, row);
  platform::WriteText(pc, text);
}

// One pass of the formula loop for formula n = FormulaCount (0-based).
void FormulaPass(Run& run, platform::Pc& pc) {
  state::ProgramState& s = run.State;
  const int n = s.FormulaCount;
  const int r = FormulaRow(n);
  WriteAt(pc, LabelColumn, r, FormulaLabelStart + std::string(1, static_cast<char>('1' + n)) + FormulaLabelEnd);
  platform::GotoXY(pc, LabelColumn, r + 1);
  if (s.ErrorFlag) platform::WriteText(pc, s.ErrorMessage);
  s.ErrorFlag = false;
  if (s.ErrorPos > 0) --s.ErrorPos;
  console::FormulaEdit(pc, s.Slots[n + 1].FormulaText, FormulaColumn, FormulaWidth, r, FormulaHeight, s.ErrorPos, true);
  WriteAt(pc, LabelColumn, r + 1, std::string(MessageCells, ' '));
  if (s.Slots[n + 1].FormulaText.empty()) {
    s.EntryDone = true;
    return;
  }
  compiler::CompileFormula(s, n + 1);
  if (s.ErrorFlag) return;
  RangeEntry(s, pc, n + 1);
  ++s.FormulaCount;
  ++s.NameCount;
  if (s.FormulaCount < state::MaxFormulas)
    WriteAt(pc, VariableColumn(s.FormulaCount), VariableRow,
            s.VariableNames[s.NameCount] + " = f(" + s.VariableNames[s.FormulaCount] + ")");
  s.ErrorPos = 0;
}

void SavePromptAndDraw(Run& run, platform::Pc& pc) {
  state::ProgramState& s = run.State;
  plotdevice::PlotStream& stream = run.Stream;
  WriteAt(pc, LabelColumn, SavePromptRow, SavePrompt);
  for (;;) {
    const uint8_t ended = console::FieldEdit(pc, stream.PlotFileName, FileNameWidth);
    stream.PlotOutputOn = ended == platform::CharEnter && stream.PlotFileName.size() >= MinPlotNameLength;
    if (!stream.PlotOutputOn || !FormulaFileIsPlotFile(stream.PlotFileName)) break;
    // The formula file would be the plot file itself: the name is asked
    // again, the field where it was.
    WriteAt(pc, LabelColumn, SavePromptRow, NotAFormulaFileName);
  }
  ChooseSave(run.Save, stream, plotdevice::DrawingFormatOfName(stream.PlotFileName), false);
  if (stream.PlotOutputOn) StartSave(s, stream, run.Save, true, pc);
  DrawAndSave(s, pc, stream, run.Drawing, run.Save);
}

void EntryCycle(Run& run, platform::Pc& pc) {
  state::ProgramState& s = run.State;
  platform::RestoreCrtMode(pc);
  platform::SetTextColor(pc, TextColor);
  platform::SetTextBackground(pc, TextBackground);
  platform::ClearScreen(pc);
  WriteAt(pc, LabelColumn, HelpRow, HelpLine);
  s.ErrorFlag = false;
  s.ErrorPos = 0;
  s.FormulaCount = 0;
  s.NameCount = 1;
  s.EntryDone = false;
  WriteAt(pc, LabelColumn, VariableRow, VariableLabel + "X");
  do {
    FormulaPass(run, pc);
  } while (s.ErrorFlag || (!s.EntryDone && s.FormulaCount != state::MaxFormulas));
  if (s.FormulaCount == 0) platform::EndProgram(pc, 0);
  SavePromptAndDraw(run, pc);
  uint8_t key = platform::ReadKey(pc);
  if (key == 0) {
    platform::ReadKey(pc);  // the scan code of an extended key
    return;
  }
  if (key == 'S' || key == 's') {
    ReleaseSamples(s, pc);
    platform::EndProgram(pc, 0);
  }
}

}  // namespace

void PrepareRun(Run& run, platform::Pc& pc) {
  plotdevice::InitPlotDevice(run.Stream);
  state::InitTables(run.State);
  ReserveSamples(run.State, pc);
  run.State.GraphDriver = 0;
  run.State.GraphMode = 0;
}

void ReserveSamples(state::ProgramState& state, platform::Pc& pc) {
  state.SampleMark = platform::MarkMemory(pc.Memory);
  for (int row = 0; row < state::SampleRows; ++row) {
    void* block = platform::ReserveBlock(pc.Memory, sizeof(state::SampleRow));
    if (!block) platform::EndProgram(pc, ENOMEM, platform::Cp865ToUtf8(NoMemoryReport));
    state.SampleTable[row] = static_cast<state::SampleRow*>(block);
  }
}

void ReleaseSamples(state::ProgramState& state, platform::Pc& pc) {
  platform::ReleaseMemory(pc.Memory, state.SampleMark);
  for (state::SampleRow*& row : state.SampleTable) row = nullptr;
}

void RunKurvex(platform::Pc& pc) {
  // About 120 KB, fixed for the whole run as the sample rows are: never on
  // the stack, which a small stack limit would not hold.
  static Run run;
  StartUp(run, pc);
  for (;;) EntryCycle(run, pc);
}

}  // namespace control
