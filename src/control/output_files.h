// The files a saved drawing leaves, the formula file and the plot file, and
// the one place where a file that cannot be written ends the program: the
// message names the file and the system's reason, and the exit code is the
// system's error number.
#pragma once
#include <string>

#include "platform/files.h"
#include "plotdevice/drawing_record.h"
#include "plotdevice/plot_format.h"
#include "plotdevice/plot_stream.h"
#include "state/program_state.h"

namespace platform {
struct Pc;
}

namespace control {

enum class OutputFile { PlotFile, FormulaFile };

// Where and how one drawing is saved: its format's row and its plot file.
struct DrawingSave {
  const plotdevice::DrawingFormat* Format;
  platform::SaveFile PlotFile;
};

// A save that failed: the file, its name (code page 865) and the system's
// error number; Error is 0 when nothing failed.
struct WriteFailure {
  OutputFile File;
  std::string Name;
  int Error;
};

// The report for the file `name` (code page 865) of the kind, whose write
// failed with the error number `err` (UTF-8, no line end).
std::string WriteFailureReport(OutputFile file, const std::string& name, int err);
// Ends the program with that report. Never returns.
[[noreturn]] void EndOnWriteFailure(platform::Pc& pc, OutputFile file, const std::string& name, int err);

// The save of the drawing under the stream's PlotFileName, in `format`;
// the plot file is standard output when `toStdout`.
void ChooseSave(DrawingSave& save, const plotdevice::PlotStream& stream, const plotdevice::DrawingFormat& format,
                bool toStdout);
// Writes the formula file beside the plot file, or ends the program.
void SaveFormulaFile(const state::ProgramState& state, const plotdevice::PlotStream& stream, platform::Pc& pc);
// The same, returning what failed instead of ending the program: for the
// command line's batch, which goes on after a drawing.
WriteFailure TrySaveFormulaFile(const state::ProgramState& state, const plotdevice::PlotStream& stream);
// Completes the saved drawing in its format once the plot pass has drawn
// it: the rest of the HP-GL stream, or the SVG picture of `record`, or the
// PNG of the graphics screen. The first write that failed, during the
// drawing or now, ends the program as a plot file's.
void CompleteSave(platform::Pc& pc, plotdevice::PlotStream& stream, const plotdevice::DrawingRecord& record,
                  DrawingSave& save);
// The same, returning what failed instead of ending the program.
WriteFailure TryCompleteSave(platform::Pc& pc, plotdevice::PlotStream& stream, const plotdevice::DrawingRecord& record,
                             DrawingSave& save);

}  // namespace control
